#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/serverlink/ServerProtocol.h"

// Finds how much of a batch a server channel had written into its KLF files when the server was
// killed: the batch's records were handed to the channel one after another, so what reached the
// files is a run of them from the first, in order, between records of other clients and the
// engine's own name announcements and notes.
//
// Looks from offset in the file at path on, then through the files of the same directory and
// extension that follow it by name (a file switch in the middle of the batch), and returns the
// length of the longest such run that begins with records[0]; 0 when the files cannot be read or
// are not KLF. A record matches when level, time, module, case and text are what the engine
// writes for the batch record (levels clamped, times as 32-bit seconds, names and texts cut as
// the engine cuts them). Reads only; safe to call from any thread.
std::size_t CountBatchRecordsInKlfFiles(const std::string& path, std::int64_t offset,
                                        std::span<const orx::protocol::LogRecord> records);
