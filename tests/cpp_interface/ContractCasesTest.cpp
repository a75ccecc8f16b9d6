// The table of contract cases through the C++ interface.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <orxloglib2/OrxLogLib.h>

#include "support/ContractCases.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

namespace {

// Opens three channels of one configuration before each case and closes one of them again, so a
// case can reach an open or a closed channel through a stored pointer. The test parameter is a row
// of the contract table; its name picks the calls to make and its expected number is what they
// must return.
class CppContractCases : public ::testing::TestWithParam<ContractCase> {
 protected:
  void SetUp() override {
    // Set before Initialize, so the variable already exists when the library is given its
    // configuration.
    m_environment.Set("ORX_CASES_DIR", m_dir.Path());
    ASSERT_TRUE(Lib().Initialize("Contracts", ContractCasesPath("contract_cases.kcf").c_str()))
        << Lib().GetLastErrorDescription();
    m_open = Lib().OpenLogChannel("Open");
    m_filtered = Lib().OpenLogChannel("Filtered");
    m_closed = Lib().OpenLogChannel("Closed");
    // A fatal failure here makes GoogleTest skip the test body, so Run does not call through a
    // null channel pointer.
    ASSERT_TRUE(m_open && m_filtered && m_closed) << Lib().GetLastErrorDescription();
    // m_closed keeps its pointer after the close, because several cases call through it on
    // purpose.
    ASSERT_TRUE(Lib().CloseLogChannel("Closed"));
  }
  // GoogleTest calls this even after a failed SetUp.
  void TearDown() override { Lib().Deinitialize(); }

  static OrxLogLib& Lib() { return GetOrxLogLib(); }

  // Builds a table from case name to lambda and runs just the matching one. Boolean results become
  // 1 or 0 through the long return type, so they compare directly with the table's number.
  long Run(const std::string& name) {
    const std::map<std::string, std::function<long()>> cases = {
        {"quicklog_open_channel",
         [&] { return m_open->QuickLog("Allowed", "C", "t", LEVEL_INFO); }},
        {"quicklog_filtered_channel",
         [&] { return m_filtered->QuickLog("Other", "C", "t", LEVEL_INFO); }},
        {"quicklog_closed_channel",
         [&] { return m_closed->QuickLog("Allowed", "C", "t", LEVEL_INFO); }},
        {"null_message_is_null",
         [&] { return m_closed->CreateLogMsg("M", "C", LEVEL_INFO).IsNullLogMsg(); }},
        {"null_message_send", [&] { return m_closed->CreateLogMsg("M", "C", LEVEL_INFO).Send(); }},
        {"stale_message_send",
         [&] {
           // The first Send uses the message up; its result is dropped and the second one's is
           // returned.
           OrxLogMsg message = m_open->CreateLogMsg("M", "C", LEVEL_INFO);
           message.Send();
           return message.Send();
         }},
        {"last_error_after_success",
         [&] {
           // The order matters: the open of NoSuchSection comes first, then two more calls, and
           // only then is the error code read.
           Lib().OpenLogChannel("NoSuchSection");
           Lib().OpenLogChannel("Open");
           m_open->QuickLog("M", "C", "t", LEVEL_INFO);
           return Lib().GetLastErrorCode();
         }},
    };
    auto found = cases.find(name);
    // A table row without a lambda here fails its test through the exception instead of passing
    // unnoticed.
    if (found == cases.end()) throw std::runtime_error("no C++ form of the case " + name);
    return found->second();
  }

  // Declared before m_environment and so destroyed after it: the directory outlives the object
  // that put its path into the environment.
  TempDir m_dir;
  ScopedEnvironment m_environment;
  OrxOutputLogChannel* m_open = nullptr;
  OrxOutputLogChannel* m_filtered = nullptr;
  OrxOutputLogChannel* m_closed = nullptr;
};

TEST_P(CppContractCases, GivesTheTablesResult) {
  EXPECT_EQ(Run(GetParam().name), GetParam().expected);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CppContractCases, ::testing::ValuesIn(ReadContractCases("cpp")),
                         [](const auto& info) { return info.param.name; });

}  // namespace
