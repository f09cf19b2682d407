#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "analyser/common/error_codes.h"
#include "analyser/common/limit_double.h"
#include "analyser/common/system_error_text.h"

namespace {

TEST(SystemErrorText, TheSystemsTextOfAnErrorCode) {
  EXPECT_STREQ(UTL_GetSystemErrorText(ErrorCodeFromErrno(ENOENT)), "No such file or directory");
  EXPECT_LE(std::strlen(UTL_GetSystemErrorText(ErrorCodeFromErrno(ENOSPC))), 98u);
  EXPECT_STREQ(UTL_GetSystemErrorText(2181), "");  // a code of the program's own
  EXPECT_STREQ(UTL_GetSystemErrorText(ErrorCodeFromErrno(999)), "");
  EXPECT_STREQ(UTL_GetSystemErrorText(0), "");
}

TEST(LimitDouble, ClampsAndTellsWhetherItDid) {
  double value = 5;
  EXPECT_EQ(UTL_LimitDouble(&value, 0, 10), 0);
  EXPECT_EQ(value, 5);
  value = -1;
  EXPECT_EQ(UTL_LimitDouble(&value, 0, 10), 1);
  EXPECT_EQ(value, 0);
  value = 11;
  EXPECT_EQ(UTL_LimitDouble(&value, 0, 10), 1);
  EXPECT_EQ(value, 10);
  value = NAN;
  EXPECT_EQ(UTL_LimitDouble(&value, 2, 10), 1);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(UTL_LimitDouble(nullptr, 0, 1), 0);
}

}  // namespace
