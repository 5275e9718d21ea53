// The size of the reader's window: the default and the smallest accepted, in
// bytes. The reader and the job's buffer-size setting both take them from
// here.
#pragma once

#include <cstdint>

namespace io {

constexpr uint32_t kDefaultBufferBytes = 4194304;
constexpr uint32_t kMinimumBufferBytes = 65536;

}  // namespace io
