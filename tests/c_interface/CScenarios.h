/* Scenarios of the C interface written in C, run and checked by CInterfaceTest.cpp. */
#ifndef ORXLOG_TESTS_C_INTERFACE_CSCENARIOS_H
#define ORXLOG_TESTS_C_INTERFACE_CSCENARIOS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Failed checks of one scenario: their count and a line of text for each. */
typedef struct OrxCheckLog {
  int failures;
  char text[4096];
} OrxCheckLog;

/* Each scenario starts with the library not initialised and ends with it de-initialised. */
void RunHandlesBeforeInitialize(OrxCheckLog* log, const char* configFile);
void RunMessageLifecycle(OrxCheckLog* log, const char* configFile);
void RunForgottenMessages(OrxCheckLog* log, const char* configFile);
void RunChannelFunctions(OrxCheckLog* log, const char* configFile);

#ifdef __cplusplus
}
#endif

#endif /* ORXLOG_TESTS_C_INTERFACE_CSCENARIOS_H */
