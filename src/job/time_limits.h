// The largest timestamp a job takes: the default end of a slice and the
// default largest allowed timestamp, in milliseconds (16 hours). The command
// line, the desktop program's time boxes and the job all take it from here.
#pragma once

#include <cstdint>

constexpr uint32_t kLargestTimestampMs = 16u * 60u * 60u * 1000u;
