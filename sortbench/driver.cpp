#include "driver.h"

#include <cerrno>
#include <cstring>

#include "console.h"
#include "sort.h"

std::FILE* fp;
std::int32_t start;
std::int32_t end;
char any1[8];

namespace {

bool fail(const char* action, const char* name, int error)
{
    std::fprintf(stderr, "sortbench: cannot %s %s: %s\n", action, name, std::strerror(error));
    return false;
}

// Closes fp after a failure, keeping the first error as the one reported.
bool abandon(const char* action, const char* name, int error)
{
    std::fclose(fp);
    fp = nullptr;
    return fail(action, name, error);
}

// Flushes and closes fp; the data only counts as written when both succeed.
bool finish(const char* action, const char* name)
{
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

bool writedata(const char* name)
{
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

bool readdata(const char* name)
{
    fp = std::fopen(name, "r");
    if (fp == nullptr) {
        return fail("read", name, errno);
    }
    int i = 0;
    int k;
    // fscanf gives 0 on a word that is not a number: that ends the data as the
    // end of the file does, rather than reading the same word forever.
    while (i < max && std::fscanf(fp, "%d\n", &k) == 1) {
        list[i] = static_cast<std::int16_t>(k);
        i++;
    }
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

bool writelist(const char* name)
{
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

float timesort(void (*sort)(int, int), int first, int last)
{
    start = dos::clock();
    sort(first, last);
    end = dos::clock();
    return static_cast<float>((end - start) / 18.2);
}

void nofilename()
{
    std::fprintf(stderr, "sortbench: no file name given\n");
}
