/* The cases of tests/support/contract_cases.txt performed through the C interface. */
#ifndef ORXLOG_TESTS_C_INTERFACE_CONTRACTCASES_H
#define ORXLOG_TESTS_C_INTERFACE_CONTRACTCASES_H

#ifdef __cplusplus
extern "C" {
#endif

/* Initialises the library with the configuration file, opens the channels Open, Filtered and
 * Closed and closes Closed again. 1 on success. */
int ContractCasesSetUp(const char* configFile);
/* Performs the named case and stores its result (1 true, 0 false, or a code) in *result;
 * 0 when the case has no C form. */
int ContractCaseRun(const char* name, long* result);
void ContractCasesTearDown(void);

#ifdef __cplusplus
}
#endif

#endif /* ORXLOG_TESTS_C_INTERFACE_CONTRACTCASES_H */
