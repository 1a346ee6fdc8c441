/*
 * Reads the machine's clock at each call and formats its local time, year first for dates, 24-hour
 * for times.
 */
#include "shared/toolkit/platform.h"

#include <ctime>

namespace lyrd {

namespace {
std::string formatNow(const char* fmt) {
  std::time_t t = std::time(nullptr);
  std::tm tmv{};
  localtime_r(&t, &tmv);
  char buf[32];
  std::strftime(buf, sizeof buf, fmt, &tmv);
  return buf;
}
}  // namespace

std::string currentDateText() { return formatNow("%Y/%m/%d"); }
std::string currentTimeText() { return formatNow("%H:%M:%S"); }

}  // namespace lyrd
