// The table of contract cases through the C interface.
#include <gtest/gtest.h>

#include "c_interface/ContractCases.h"
#include "support/ContractCases.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

class CContractCases : public ::testing::TestWithParam<ContractCase> {
 protected:
  void SetUp() override {
    // Set before the library is initialised with the configuration file.
    m_environment.Set("ORX_CASES_DIR", m_dir.Path());
    ASSERT_TRUE(ContractCasesSetUp(ContractCasesPath("contract_cases.kcf").c_str()));
  }
  // Runs even when the assertion in SetUp fails, so a half-finished setup is also de-initialised.
  void TearDown() override { ContractCasesTearDown(); }

  TempDir m_dir;
  ScopedEnvironment m_environment;
};

TEST_P(CContractCases, GivesTheTablesResult) {
  long result = 0;
  // Stops here for an unknown case, so the initial 0 is never compared as if it were a result.
  ASSERT_TRUE(ContractCaseRun(GetParam().name.c_str(), &result)) << "no C form";
  EXPECT_EQ(result, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, CContractCases, ::testing::ValuesIn(ReadContractCases("c")),
                         [](const auto& info) { return info.param.name; });

}  // namespace
