/* A C program's part of the NATS tests: logs through the C interface. */
#ifndef ORXLOG_TESTS_ENGINE_PLUGIN_NATSFROMC_H
#define ORXLOG_TESTS_ENGINE_PLUGIN_NATSFROMC_H

#ifdef __cplusplus
extern "C" {
#endif

/* Sends count messages ("C", "Num", "c message <i>", parameter n = i, level error) into the
 * channel Ship of configFile, then de-initialises; 0 when every call succeeded. */
int LogThroughC(const char* configFile, int count);

#ifdef __cplusplus
}
#endif

#endif
