#pragma once

#include <gmock/gmock.h>

// Expects the statement to throw an exception of the type (or one derived from it) whose
// what() matches the message: a text for the exact words, or a matcher such as
// ::testing::HasSubstr where they carry the driver's own, varying text.
//
//   EXPECT_THROW_WITH_MESSAGE(query.Execute(), DatabaseError, kNotConnected);
#define EXPECT_THROW_WITH_MESSAGE(statement, type, message) \
  EXPECT_THAT([&] { statement; }, ::testing::ThrowsMessage<type>(message))
