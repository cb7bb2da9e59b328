#pragma once
// Log lines written in one place and logged in another (a failure report, a table of an operation's
// texts), with their formats checked against their arguments when they compile, as the compiler checks a
// format written straight into a log call: a wrong conversion would crash on a failure path, the path a
// test meets least.
//
//   LogLine<int, const char*> line = "Failed [%d]: %s";   // refused by the compiler: "[%s]" for an int, ...
//   writeLogLine(event, LogTo::level(fn, 0), line, code, text);
//
// A line is typed by the kinds of its arguments (an int and an unsigned int are one kind, a long another,
// any char pointer a text), so a line built for some arguments is logged only with arguments of the same
// kinds. A line without arguments is logged as it stands, whatever characters it holds.

#include <cstddef>
#include <type_traits>

#include "platform/EvEvent.h"

namespace kxmm_detail {

// What a printf conversion can take an argument as, after the default promotions.
enum class ArgKind { Int, Long, LongLong, Double, LongDouble, Text, Pointer, Other };

template <class T>
consteval ArgKind argKindOf() {
    using U = std::remove_cv_t<std::decay_t<T>>;
    if constexpr (std::is_enum_v<U>) {
        // An unscoped enumeration promotes as its underlying type; a scoped one is no number for printf.
        if constexpr (std::is_convertible_v<U, std::underlying_type_t<U>>) {
            return argKindOf<std::underlying_type_t<U>>();
        } else {
            return ArgKind::Other;
        }
    } else if constexpr (std::is_integral_v<U>) {
        if constexpr (sizeof(U) <= sizeof(int)) {
            return ArgKind::Int;
        } else if constexpr (std::is_same_v<U, long> || std::is_same_v<U, unsigned long>) {
            return ArgKind::Long;
        } else if constexpr (std::is_same_v<U, long long> || std::is_same_v<U, unsigned long long>) {
            return ArgKind::LongLong;
        } else {
            return ArgKind::Other;
        }
    } else if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double>) {
        return ArgKind::Double;
    } else if constexpr (std::is_same_v<U, long double>) {
        return ArgKind::LongDouble;
    } else if constexpr (std::is_pointer_v<U>) {
        return std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, char> ? ArgKind::Text : ArgKind::Pointer;
    } else {
        return ArgKind::Other;
    }
}
template <class T>
inline constexpr ArgKind kArgKind = argKindOf<T>();

// Whether `format` takes exactly arguments of `kinds` (n of them), conversion by conversion, as the
// compiler's own format check would have them: flags, a width and a precision (either may be `*`, an int
// argument), a length (hh, h, l, ll, j, z, t, L) and a conversion. `%n`, positional arguments and
// unknown conversions are refused.
constexpr bool formatTakes(const char* format, const ArgKind* kinds, std::size_t n) {
    std::size_t next = 0;
    auto take = [&](ArgKind kind) { return next < n && kinds[next++] == kind; };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') {
            continue;
        }
        ++p;
        if (*p == '%') {
            continue;
        }
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0' || *p == '\'') {
            ++p;
        }
        // A width, then a precision: digits, or `*` for an int argument.
        auto count = [&] {
            if (*p == '*') {
                ++p;
                return take(ArgKind::Int);
            }
            while (isDigit(*p)) {
                ++p;
            }
            return true;
        };
        if (!count() || (*p == '.' && (++p, !count()))) {
            return false;
        }
        // The length: none, hh, h, l, ll, j, z, t or L.
        char length = '\0';
        if (p[0] == 'h' || (p[0] == 'l' && p[1] == 'l')) {
            length = p[0] == p[1] ? (p[0] == 'h' ? 'H' : 'q') : p[0];
            p += p[0] == p[1] ? 2 : 1;
        } else if (*p == 'l' || *p == 'j' || *p == 'z' || *p == 't' || *p == 'L') {
            length = *p++;
        }
        const ArgKind integer = length == 'q'                                                        ? ArgKind::LongLong
                                : (length == 'l' || length == 'j' || length == 'z' || length == 't') ? ArgKind::Long
                                                                                                     : ArgKind::Int;
        switch (*p) {
            case 'd':
            case 'i':
            case 'o':
            case 'u':
            case 'x':
            case 'X':
                if (length == 'L' || !take(integer)) {
                    return false;
                }
                break;
            case 'c':
                if (length != '\0' || !take(ArgKind::Int)) {
                    return false;
                }
                break;
            case 's':
                if (length != '\0' || !take(ArgKind::Text)) {
                    return false;
                }
                break;
            case 'p':
                if (length != '\0' || next >= n || (kinds[next] != ArgKind::Pointer && kinds[next] != ArgKind::Text)) {
                    return false;
                }
                ++next;
                break;
            case 'a':
            case 'A':
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
                if ((length != '\0' && length != 'l' && length != 'L') ||
                    !take(length == 'L' ? ArgKind::LongDouble : ArgKind::Double)) {
                    return false;
                }
                break;
            default:  // %n, a positional argument, an unknown conversion, or the format's end
                return false;
        }
    }
    return next == n;
}

template <ArgKind... Kinds>
constexpr bool formatTakes(const char* format) {
    constexpr ArgKind kinds[] = {Kinds..., ArgKind::Other};  // never empty
    return formatTakes(format, kinds, sizeof...(Kinds));
}

// Not constexpr: reaching it while a line is built at compile time fails the build, naming the fault.
void logLineFormatDoesNotTakeItsArguments();

}  // namespace kxmm_detail

// A log line for arguments of the given kinds (see LogLine), or no line.
template <kxmm_detail::ArgKind... Kinds>
class BasicLogLine {
public:
    constexpr BasicLogLine() = default;
    // The format is checked against the arguments when it compiles: one that does not take exactly them
    // is refused.
    consteval BasicLogLine(const char* format)  // NOLINT(google-explicit-constructor): written as a text
        requires(sizeof...(Kinds) > 0)
        : m_text(format) {
        if (format == nullptr || !kxmm_detail::formatTakes<Kinds...>(format)) {
            kxmm_detail::logLineFormatDoesNotTakeItsArguments();
        }
    }
    // A line without arguments is logged as it stands: any text will do, one built at run time too.
    constexpr BasicLogLine(const char* text)  // NOLINT(google-explicit-constructor)
        requires(sizeof...(Kinds) == 0)
        : m_text(text) {}

    [[nodiscard]] constexpr const char* text() const { return m_text; }
    constexpr explicit operator bool() const { return m_text != nullptr; }

private:
    const char* m_text = nullptr;
};

// A log line for the arguments `Args` (by their kinds). As a function parameter it deduces nothing, so a
// call deduces the argument types from the arguments and the line is checked against them.
template <class... Args>
using LogLine = BasicLogLine<kxmm_detail::kArgKind<Args>...>;

// Where a line is logged: the log call, and the operation (and job) it names. There is no default: a
// line that needs an operation's name is never left without one.
class LogTo {
public:
    static constexpr LogTo debug(const char* function) { return {Call::Debug, function, 0, 0}; }
    static constexpr LogTo level(const char* function, int level) { return {Call::Level, function, level, 0}; }
    static constexpr LogTo levelForJob(const char* function, int level, long long jobId) {
        return {Call::LevelForJob, function, level, jobId};
    }
    static constexpr LogTo error(const char* function) { return {Call::Error, function, 0, 0}; }
    // debug(line): the line names its operation itself.
    static constexpr LogTo unnamed() { return {Call::Unnamed, "", 0, 0}; }

    // Logs `line` (none: nothing) with `args`.
    template <class... Args>
    void write(EvEvent& event, const LogLine<Args...>& line, const Args&... args) const {
        if (!line) {
            return;
        }
        if constexpr (sizeof...(Args) == 0) {
            write<const char*>(event, "%s", line.text());
        } else {
// The one call of a format that is not a literal: the line's format was checked against these
// arguments' kinds when the line was built.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
            switch (m_call) {
                case Call::Debug:
                    event.Debug(m_function, line.text(), args...);
                    break;
                case Call::Level:
                    event.DebugLvl(m_function, m_level, line.text(), args...);
                    break;
                case Call::LevelForJob:
                    event.DebugLvl(m_function, m_level, m_jobId, line.text(), args...);
                    break;
                case Call::Error:
                    event.Error(m_function, line.text(), args...);
                    break;
                case Call::Unnamed:
                    event.debug(line.text(), args...);
                    break;
            }
#pragma GCC diagnostic pop
        }
    }

private:
    enum class Call { Debug, Level, LevelForJob, Error, Unnamed };
    constexpr LogTo(Call call, const char* function, int level, long long jobId)
        : m_call(call), m_function(function != nullptr ? function : ""), m_level(level), m_jobId(jobId) {}

    Call m_call;
    const char* m_function;
    int m_level;
    long long m_jobId;
};

// Logs `line` with `args` as `to` says: writeLogLine(event(), LogTo::level(fn, 0), t.refusedLine, code).
template <class... Args>
void writeLogLine(EvEvent& event, const LogTo& to, const LogLine<Args...>& line, const Args&... args) {
    to.write<Args...>(event, line, args...);
}
