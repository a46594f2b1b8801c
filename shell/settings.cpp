// The settings file's keys, their formats and defaults (see settings.h).
#include "shell/settings.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char kSettingsSection[] = "Settings";
constexpr const char kShowSplashTextKey[] = "ShowSplashText";
constexpr const char kLastPointSizeKey[] = "LastPointSize";
constexpr const char kLastColorKey[] = "LastColor";
constexpr const char kLastFontKey[] = "LastFont";
constexpr const char kFilesSection[] = "Files";
// The recent-file keys are this template with its last character replaced by '1' + i.
constexpr const char kRecentKeyTemplate[] = "LastFile0";
// The sizes LastPointSize may hold; GetPrivateProfileInt gives 0 for a negative number and
// its largest value for a number too long for it, so both fall outside.
constexpr UINT kSmallestStoredPoints = 1;
constexpr UINT kLargestStoredPoints = INT16_MAX;
constexpr int kColorByteMask = 0xFF;
constexpr int kNumberTextSize = 16;

void recentKey(int index, char (&key)[sizeof kRecentKeyTemplate]) {
    std::memcpy(key, kRecentKeyTemplate, sizeof key);
    key[sizeof key - 2] = char('1' + index);
}

// One "%d" of the pattern: blanks, an optional sign, at least one digit.
const char* parseNumber(const char* p, long& value) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p))) return nullptr;
    long magnitude = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        if (magnitude < LONG_MAX / 10) magnitude = magnitude * 10 + (*p - '0');
    }
    value = negative ? -magnitude : magnitude;
    return p;
}

}  // namespace

bool parseThreeNumbers(const char* text, long (&numbers)[3]) {
    const char* p = text;
    for (long& number : numbers) {
        p = parseNumber(p, number);
        if (p == nullptr) return false;
    }
    return true;
}

int readShowSplashText() {
    return int(GetPrivateProfileInt(kSettingsSection, kShowSplashTextKey, 0, kSettingsFile));
}

int readLastPointSize(int defaultPoints) {
    const UINT points = GetPrivateProfileInt(kSettingsSection, kLastPointSizeKey, defaultPoints,
                                             kSettingsFile);
    if (points < kSmallestStoredPoints || points > kLargestStoredPoints) return defaultPoints;
    return int(points);
}

bool readLastColor(COLORREF& color) {
    char value[kSettingValueSize] = {};
    GetPrivateProfileString(kSettingsSection, kLastColorKey, "", value, sizeof value,
                            kSettingsFile);
    long rgb[3] = {};
    if (value[0] == '\0' || !parseThreeNumbers(value, rgb)) return false;
    color = RGB(BYTE(rgb[0] & kColorByteMask), BYTE(rgb[1] & kColorByteMask),
                BYTE(rgb[2] & kColorByteMask));
    return true;
}

void readLastFont(char (&faceName)[LF_FACESIZE]) {
    char value[kSettingValueSize] = {};
    GetPrivateProfileString(kSettingsSection, kLastFontKey, "", value, sizeof value,
                            kSettingsFile);
    const char* face = value[0] != '\0' ? value : kDefaultFaceName;
    // A face name longer than a LOGFONT holds is cut to fit (31 characters and the NUL).
    std::snprintf(faceName, sizeof faceName, "%s", face);
}

void writeLastPointSize(int points) {
    char text[kNumberTextSize];
    std::snprintf(text, sizeof text, "%d", points);
    WritePrivateProfileString(kSettingsSection, kLastPointSizeKey, text, kSettingsFile);
}

void writeLastFont(const char* faceName) {
    WritePrivateProfileString(kSettingsSection, kLastFontKey, faceName, kSettingsFile);
}

void writeLastColor(COLORREF color) {
    char text[kSettingValueSize];
    std::snprintf(text, sizeof text, "%d %d %d", GetRValue(color), GetGValue(color),
                  GetBValue(color));
    WritePrivateProfileString(kSettingsSection, kLastColorKey, text, kSettingsFile);
}

void readRecentFileSetting(int index, char* buffer, int size) {
    char key[sizeof kRecentKeyTemplate];
    recentKey(index, key);
    GetPrivateProfileString(kFilesSection, key, "", buffer, DWORD(size), kSettingsFile);
}

void writeRecentFileSetting(int index, const char* name) {
    char key[sizeof kRecentKeyTemplate];
    recentKey(index, key);
    WritePrivateProfileString(kFilesSection, key, name, kSettingsFile);
}
