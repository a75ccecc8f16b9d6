#pragma once

// The process's check for senders that wait for room in a channel (UseStrategyBlockSend). Such a
// sender calls SendWaitMayGoOn about every 50 ms; when it returns false the sender stops waiting
// and queues its message all the same. A language binding installs one to let an interrupt
// (Ctrl-C) reach a program whose sender waits on a channel that makes no room.
//
// Thread-safety: both functions may be called from any thread at any time. The check runs on the
// waiting thread, with no lock of the engine held.

using SendWaitCheckFunction = bool (*)(void* context);

// Installs check (null: none, the default) with the context it is called with.
void SetSendWaitCheck(SendWaitCheckFunction check, void* context);

// The installed check's answer; true when none is installed.
bool SendWaitMayGoOn();
