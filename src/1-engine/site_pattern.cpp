#include "site_pattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>
#include <string>

namespace tarnwick {

namespace {

// Far above what a handle pattern needs (a 64-character handle against the built-in patterns
// takes a few hundred steps), far below what takes a human-noticeable time.
constexpr std::uint32_t kMatchLimit = 200000;
constexpr std::uint32_t kDepthLimit = 2000;
constexpr std::uint32_t kHeapLimitKiB = 4096;

// ECMAScript's meaning where PCRE2 reads the same text differently: `$` only at the very end,
// `\u` and `\x` as in JavaScript, `[]` and `[^]`, a back-reference to a group that has not
// matched is empty. `.` stops at CR and LF as in ECMAScript.
constexpr std::uint32_t kCompileOptions = PCRE2_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_ALT_BSUX |
                                          PCRE2_ALLOW_EMPTY_CLASS | PCRE2_MATCH_UNSET_BACKREF |
                                          PCRE2_NEVER_BACKSLASH_C | PCRE2_NEVER_UCP;

[[noreturn]] void refuse(const std::string& message) {
    throw std::invalid_argument(message);
}

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}

// Checks that the pattern uses only ECMAScript syntax and returns the text PCRE2 reads with the
// same meaning. Constructs that exist only in PCRE2 (inline options, atomic groups, possessive
// quantifiers, verbs, \A \Z \z \Q...) are refused rather than given a meaning ECMAScript never had.
std::string toPcre(const std::string& p) {
    std::string out;
    out.reserve(p.size());
    bool inClass = false;
    bool afterQuantifier = false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '\\') {
            if (i + 1 >= p.size()) {
                refuse("ends with a lone backslash");
            }
            const char n = p[++i];
            afterQuantifier = false;
            if (n == 'v') {
                out += "\\x0b";  // one character in ECMAScript, a class in PCRE2
                continue;
            }
            if (std::string("AZzGQEKhHRXNgeaopPVl").find(n) != std::string::npos) {
                refuse(std::string("uses \\") + n + ", which ECMAScript does not have");
            }
            out += c;
            out += n;
            continue;
        }
        if (inClass) {
            if (c == ']') {
                inClass = false;
            } else if (c == '[' && i + 1 < p.size() &&
                       (p[i + 1] == ':' || p[i + 1] == '.' || p[i + 1] == '=')) {
                refuse("uses a POSIX class, which ECMAScript does not have");
            }
            out += c;
            continue;
        }
        if (afterQuantifier && c == '+') {
            refuse("uses a possessive quantifier, which ECMAScript does not have");
        }
        const bool lazyMark = afterQuantifier && c == '?';
        afterQuantifier = false;
        switch (c) {
            case '[':
                inClass = true;
                out += c;
                // A leading ']' closes an empty class in ECMAScript: leave it to the loop.
                if (i + 1 < p.size() && p[i + 1] == '^') {
                    out += p[++i];
                }
                continue;
            case '(':
                if (i + 1 < p.size() && p[i + 1] == '*') {
                    refuse("uses (*, which ECMAScript does not have");
                }
                if (i + 1 < p.size() && p[i + 1] == '?') {
                    const char k = i + 2 < p.size() ? p[i + 2] : '\0';
                    const char k2 = i + 3 < p.size() ? p[i + 3] : '\0';
                    const bool ecma = k == ':' || k == '=' || k == '!' ||
                                      (k == '<' && (k2 == '=' || k2 == '!' || isNameStart(k2)));
                    if (!ecma) {
                        refuse("uses a (? group that ECMAScript does not have");
                    }
                }
                break;
            case '*':
            case '+':
                afterQuantifier = true;
                break;
            case '?':
                afterQuantifier = !lazyMark;
                break;
            case '}': {
                // Closes a counted repetition only when it follows '{' digits [',' [digits]].
                std::size_t j = out.size();
                while (j > 0 && ((out[j - 1] >= '0' && out[j - 1] <= '9') || out[j - 1] == ',')) {
                    --j;
                }
                afterQuantifier =
                    j > 0 && out[j - 1] == '{' && j < out.size() && out[j] >= '0' && out[j] <= '9';
                break;
            }
            default:
                break;
        }
        out += c;
    }
    if (inClass) {
        refuse("has a character class that is not closed");
    }
    return out;
}

struct CompileContext {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    CompileContext() {
        pcre2_set_max_pattern_length(context, kPatternMaxLength);
        pcre2_set_parens_nest_limit(context, kPatternNestLimit);
        pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
    }
    ~CompileContext() { pcre2_compile_context_free(context); }
};

struct MatchContext {
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    MatchContext() {
        pcre2_set_match_limit(context, kMatchLimit);
        pcre2_set_depth_limit(context, kDepthLimit);
        pcre2_set_heap_limit(context, kHeapLimitKiB);
    }
    ~MatchContext() { pcre2_match_context_free(context); }
};

std::string errorText(int code) {
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) {
        return "error " + std::to_string(code);
    }
    return reinterpret_cast<const char*>(buffer);
}

}  // namespace

std::shared_ptr<const SitePattern> SitePattern::compile(const QString& pattern) {
    const std::string text = pattern.toStdString();
    // The length is checked before anything walks the text.
    if (text.size() > std::size_t(kPatternMaxLength)) {
        refuse("is longer than " + std::to_string(kPatternMaxLength) + " characters");
    }
    const std::string translated = toPcre(text);
    // Immutable once made; every pattern of the process compiles with the same limits.
    static const CompileContext compileContext;
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                      kCompileOptions, &error, &offset, compileContext.context);
    if (!code) {
        refuse(errorText(error) + " (at offset " + std::to_string(offset) + ")");
    }
    return std::shared_ptr<const SitePattern>(new SitePattern(code));
}

SitePattern::~SitePattern() {
    pcre2_code_free(static_cast<pcre2_code*>(_code));
}

PatternMatch SitePattern::search(const QString& handle) const {
    static const MatchContext matchContext;
    const auto* code = static_cast<const pcre2_code*>(_code);
    const std::string subject = handle.toStdString();
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
    const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                               0, 0, data, matchContext.context);
    pcre2_match_data_free(data);
    if (rc >= 0) {
        return PatternMatch::accepted;
    }
    if (rc == PCRE2_ERROR_NOMATCH) {
        return PatternMatch::rejected;
    }
    // Match, depth and heap limits, and anything else that stopped the match before an answer.
    return PatternMatch::overLimit;
}

}  // namespace tarnwick
