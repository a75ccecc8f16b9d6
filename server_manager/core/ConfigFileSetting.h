#pragma once

#include <string>

// The server's configuration file as the machine settings store names it ("CurrentConfigFile").

// The recorded path; "" when it cannot be read.
std::string ReadCurrentConfigFile();

// Records path. False with a message for the user, naming the settings file, when it cannot be
// written (mostly: only an administrator may change machine settings).
bool WriteCurrentConfigFile(const std::string& path, std::string& error);
