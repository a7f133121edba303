// Included into every file of the game in the browser build (emcc -include).
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#ifndef RENAME_NOREPLACE
// emcc's C library has no renameat2. In a browser nothing else touches the game's files
// between the check and the rename, so the two together refuse an existing target as the
// real call does.
#define RENAME_NOREPLACE (1u << 0)
static inline int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    if ((flags & RENAME_NOREPLACE) != 0) {
        struct stat existing;
        if (fstatat(toFolder, to, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return -1;
        }
    }
    return renameat(fromFolder, from, toFolder, to);
}
#endif

#ifdef __cplusplus
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

// emcc's C++ library has std::to_chars and std::from_chars for integers only. These give the
// same results for the floating-point uses of the game: the shortest text that reads back as
// the same float, and a double read from text.
namespace std {
inline to_chars_result to_chars(char* first, char* last, float value) {
    char text[64];
    for (int digits = 1; digits <= 9; ++digits) {
        snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (strtof(text, nullptr) == value || digits == 9) break;
    }
    const size_t length = strlen(text);
    if (length > size_t(last - first)) return {last, errc::value_too_large};
    memcpy(first, text, length);
    return {first + length, errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    char text[128];
    const size_t length = size_t(last - first);
    if (length == 0 || length >= sizeof text || *first == '+' || isspace((unsigned char)*first))
        return {first, errc::invalid_argument};
    memcpy(text, first, length);
    text[length] = '\0';
    char* end = nullptr;
    errno = 0;
    const double read = strtod(text, &end);
    if (end == text) return {first, errc::invalid_argument};
    if (errno == ERANGE) return {first + (end - text), errc::result_out_of_range};
    value = read;
    return {first + (end - text), errc{}};
}
}  // namespace std
#endif
