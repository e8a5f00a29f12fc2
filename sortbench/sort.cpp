#include "sort.h"

std::int16_t list[max];

// NOTE: the loops walk pointers rather than indexes: with int indexes the
// compiler keeps both forms alive in the scans, which costs about a tenth of
// the quicksort's time.

void insertion(int min1, int max1) {
    if (max1 <= min1) {
        return;
    }
    std::int16_t* const first = list + min1;
    std::int16_t* const last = list + max1;
    // The pass for the first element would move nothing.
    for (std::int16_t* a = first + 1; a <= last; a++) {
        const std::int16_t v = *a;
        std::int16_t* b = a;
        // Strict test: an element never moves past an equal one.
        while (b > first && b[-1] > v) {
            *b = b[-1];
            b--;
        }
        *b = v;
    }
}

void sorthree(int x, int y, int z) {
    std::int16_t temp;
    if (list[x] > list[y]) {
        temp = list[x];
        list[x] = list[y];
        list[y] = temp;
    }
    if (list[z] < list[x]) {
        // z holds the smallest: it goes first and the other two follow in order.
        temp = list[x];
        list[x] = list[z];
        list[z] = temp;
        temp = list[y];
        list[y] = list[z];
        list[z] = temp;
    }
    if (list[z] < list[y]) {
        temp = list[y];
        list[y] = list[z];
        list[z] = temp;
    }
}

void quicksort(int min2, int max2) {
    if (max2 - min2 > 9) {
        int m = min2 + (max2 - min2 + 1) / 2;
        sorthree(min2, m, max2);

        // The median goes to the pivot slot below max2. With list[min2] <= v and
        // the slot holding v, both scans stop without bound tests.
        std::int16_t* const slot = list + max2 - 1;
        const std::int16_t q = list[m];
        list[m] = *slot;
        *slot = q;
        const std::int16_t v = *slot;

        std::int16_t* i = list + min2;
        std::int16_t* j = slot;
        std::int16_t t;
        for (;;) {
            while (*++i < v) {}
            while (*--j > v) {}
            t = *i;
            *i = *j;
            *j = t;
            if (i >= j) {
                break;
            }
        }
        // Undo the exchange made after the scans met, then put the pivot at i.
        *j = *i;
        *i = *slot;
        *slot = t;

        const int p = static_cast<int>(i - list);
        quicksort(min2, p - 1);
        quicksort(p + 1, max2);
    } else {
        insertion(min2, max2);
    }
}
