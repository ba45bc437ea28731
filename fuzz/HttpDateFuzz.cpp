// The network library's date readers: the HTTP dates of server answers and the time texts of
// certificates. Every date read must lie on the scale and read back the same once written.
#include "net/NetText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

using Zazi::Net::NetText;

namespace {

constexpr int64_t kHttpDateFuzzLast = 32503680000;  // the start of the year 3000

void CheckOnScale(int64_t seconds) {
    if (seconds < 0 || seconds > kHttpDateFuzzLast) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int64_t seconds = NetText::ParseHttpDate(text.c_str());
    CheckOnScale(seconds);
    for (int32_t form = 0; form <= 3; ++form) CheckOnScale(NetText::ParseTime(text.c_str(), form));
    if (seconds != 0) {
        static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        tm calendar{};
        NetText::SecondsToCalendar(&calendar, seconds);
        char written[64];
        NetText::Format(written, sizeof(written), "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[calendar.tm_wday],
                        calendar.tm_mday, kMonths[calendar.tm_mon], calendar.tm_year + 1900, calendar.tm_hour,
                        calendar.tm_min, calendar.tm_sec);
        if (NetText::ParseHttpDate(written) != seconds) std::abort();
    }
    return 0;
}
