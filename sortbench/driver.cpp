#include "driver.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "console.h"
#include "sort.h"

std::FILE* fp;
std::int32_t start;
std::int32_t end;
char any1[8];

namespace {

bool fail(const char* action, const char* name, int error) {
    std::fprintf(stderr, "sortbench: cannot %s %s: %s\n", action, name, std::strerror(error));
    return false;
}

// Closes fp after a failure, keeping the first error as the one reported.
bool abandon(const char* action, const char* name, int error) {
    std::fclose(fp);
    fp = nullptr;
    return fail(action, name, error);
}

// Flushes and closes fp; the data only counts as written when both succeed.
bool finish(const char* action, const char* name) {
    if (std::fflush(fp) != 0) {
        return abandon(action, name, errno);
    }
    int closed = std::fclose(fp);
    fp = nullptr;
    if (closed != 0) {
        return fail("close", name, errno);
    }
    return true;
}

}  // namespace

bool writedata(const char* name) {
    fp = std::fopen(name, "w");
    if (fp == nullptr) {
        return fail("write", name, errno);
    }
    for (int j = 0; j < 145; j++) {
        for (int i = 0; i < 200; i++) {
            int k = dos::rand();
            if (std::fprintf(fp, "%d\n", k) < 0) {
                return abandon("write", name, errno);
            }
        }
    }
    return finish("write", name);
}

bool readdata(const char* name) {
    fp = std::fopen(name, "r");
    if (fp == nullptr) {
        return fail("read", name, errno);
    }
    readlist(fp, name);
    if (std::ferror(fp)) {
        return abandon("read", name, errno);
    }
    int closed = std::fclose(fp);
    fp = nullptr;
    if (closed != 0) {
        return fail("close", name, errno);
    }
    return true;
}

int readlist(std::FILE* in, const char* name) {
    static std::set<std::string> warned;  // the files whose range was reported
    int i = 0;
    int line = 1;
    int c = std::getc(in);
    while (i < max) {
        while (c != EOF && std::isspace(c)) {
            if (c == '\n') {
                line++;
            }
            c = std::getc(in);
        }
        std::string text;  // the number as written, for the report
        if (c == '+' || c == '-') {
            text += static_cast<char>(c);
            c = std::getc(in);
        }
        // A word that is not a number ends the data as the end of the file
        // does, rather than being read forever.
        if (c == EOF || !std::isdigit(c)) {
            break;
        }
        // Saturated at the limits of a 64-bit long, then cut to an int, as the
        // C library's "%d" does.
        long long value = 0;
        bool saturated = false;
        while (c != EOF && std::isdigit(c)) {
            const int digit = c - '0';
            if (!saturated && value > (std::numeric_limits<long long>::max() - digit) / 10) {
                saturated = true;
            }
            if (!saturated) {
                value = value * 10 + digit;
            }
            if (text.size() < 40) {
                text += static_cast<char>(c);
            }
            c = std::getc(in);
        }
        if (saturated) {
            value = std::numeric_limits<long long>::max();
        }
        if (text[0] == '-') {
            value = saturated ? std::numeric_limits<long long>::min() : -value;
        }
        if ((saturated || value < INT16_MIN || value > INT16_MAX) && warned.insert(name).second) {
            std::fprintf(stderr, "sortbench: %s line %d: %s%s is outside -32768..32767, read as %d\n", name, line,
                         text.c_str(), text.size() >= 40 ? "..." : "",
                         static_cast<std::int16_t>(static_cast<int>(value)));
        }
        list[i] = static_cast<std::int16_t>(static_cast<int>(value));
        i++;
    }
    return i;
}

bool writelist(const char* name) {
    fp = std::fopen(name, "w");
    if (fp == nullptr) {
        return fail("write", name, errno);
    }
    for (int i = 0; i < max; i++) {
        int k = list[i];
        if (std::fprintf(fp, "%d\n", k) < 0) {
            return abandon("write", name, errno);
        }
    }
    return finish("write", name);
}

float timesort(void (*sort)(int, int), int first, int last) {
    start = dos::clock();
    sort(first, last);
    end = dos::clock();
    return static_cast<float>((end - start) / 18.2);
}

void nofilename() { std::fprintf(stderr, "sortbench: no file name given\n"); }
