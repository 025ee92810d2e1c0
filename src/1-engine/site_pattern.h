#pragma once

// A catalogue's handle pattern: ECMAScript syntax, compiled and matched with bounds, so that
// no pattern can hang the loop or exhaust the stack, whoever wrote the catalogue.

#include <QString>

#include <memory>

namespace tarnwick {

enum class PatternMatch { accepted, rejected, overLimit };

class SitePattern {
public:
    // Throws std::invalid_argument naming the problem when the pattern is not ECMAScript this
    // program can match, or cannot be compiled within the limits.
    static std::shared_ptr<const SitePattern> compile(const QString& pattern);

    // A search anywhere in the handle; overLimit when the match gave up at its step, depth or
    // memory limit.
    PatternMatch search(const QString& handle) const;

    ~SitePattern();
    SitePattern(const SitePattern&) = delete;
    SitePattern& operator=(const SitePattern&) = delete;

private:
    explicit SitePattern(void* code) : _code(code) {}
    void* _code;  // pcre2_code_8, kept out of the header
};

// The limits, for tests and messages.
inline constexpr int kPatternMaxLength = 2000;
inline constexpr int kPatternNestLimit = 64;

}  // namespace tarnwick
