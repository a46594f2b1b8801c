// The program's error codes: every operation that can fail returns one; 0 is success. The
// numbers and their names are fixed (problem reports show the names), including the codes no
// operation returns today, so that the name table always has one entry per code.
#pragma once

#include <cstdint>

using ErrorCode = std::int16_t;

constexpr ErrorCode kNoProblem = 0;
constexpr ErrorCode kFileOpenError = 1;
constexpr ErrorCode kFileReadError = 2;
constexpr ErrorCode kFileWriteError = 3;
constexpr ErrorCode kFileSeekError = 4;
constexpr ErrorCode kFileCreateError = 5;
constexpr ErrorCode kNewFailed = 6;
constexpr ErrorCode kNullHandle = 7;
constexpr ErrorCode kNullPointer = 8;
constexpr ErrorCode kEmptyBitmap = 9;
constexpr ErrorCode kReadOutOfBounds = 10;
constexpr ErrorCode kWriteOutOfBounds = 11;
constexpr ErrorCode kFontTooBig = 12;
constexpr ErrorCode kWillNotDoIt = 13;
constexpr ErrorCode kGdiFailed = 14;
constexpr ErrorCode kAllocationFailed = 15;
constexpr ErrorCode kStreamOpen = 16;
constexpr ErrorCode kEmptyStream = 17;
constexpr ErrorCode kTooMany = 18;
constexpr ErrorCode kBadParam = 19;
constexpr ErrorCode kNotPaletteDevice = 20;
constexpr ErrorCode kNeedToRelease = 21;

// Number of codes, and so of entries in the name table.
constexpr int kErrorCodeCount = 22;

// The name a problem report shows for `code`; a code outside 0..kErrorCodeCount-1 gets a
// fixed text of its own and never indexes the table.
const char* errorName(ErrorCode code);
