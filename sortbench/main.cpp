// sortbench: writes 29000 random numbers to a file, reads them back and times
// quicksort and insertion sort on them, then each on the other's sorted result.
#include "console.h"
#include "driver.h"
#include "sort.h"

int main() {
    float result;
    char any2[8] = {};
    int min;
    int max1;

    dos::clrscr();
    dos::cout << "Enter a file name to store data :";
    if (!(dos::cin >> any1)) {
        nofilename();
        return 1;
    }
    dos::cout << '\n' << "Generating file...waits\n\n";
    // The numbers go through the file: readdata fills list from what writedata wrote, and a failed
    // write skips the read. Either step has already reported its reason, so main just stops.
    if (!writedata(any1) || !readdata(any1)) {
        return 1;
    }

    min = 0;
    // The sorts take an inclusive last index, 28999 here.
    max1 = max - 1;
    dos::cout << "Sorting with Quicksort... waits" << '\n';
    result = timesort(quicksort, min, max1);
    dos::cout << "The time needs to sort " << max << " numbers in Quciksort is : " << result << " second(s)"
              << "\n\n";

    dos::cout << "Enter an output file for Quicksort : ";
    if (!(dos::cin >> any2)) {
        nofilename();
        return 1;
    }
    // Quicksort left list in order, so that result is saved first and the unsorted numbers are
    // then read back from the data file; without this, insertion sort would be timed on sorted
    // input.
    if (!writelist(any2) || !readdata(any1)) {
        return 1;
    }

    dos::cout << "\nSorting with Insertion Sort... waits" << '\n';
    result = timesort(insertion, 0, max - 1);
    dos::cout << "The time needs to sort " << max << " numbers in Insertion is : " << result << " second(s)"
              << "\n\n";

    dos::cout << "Sort an already sorted array again with Quicksort..." << '\n';
    min = 0;
    max1 = max - 1;
    // No reload here: on sorted input the middle element is the median, so the partitions split
    // about evenly.
    result = timesort(quicksort, min, max1);
    dos::cout << "The time needs to sort " << max << " numbers in Quicksort is : " << result << " second(s)"
              << "\n";

    dos::cout << "Sort an already sorted array again with Insertion sort..." << '\n';
    result = timesort(insertion, 0, max - 1);
    dos::cout << "The time needs to sort " << max << " numbers in Insertion sort is : " << result << " second(s)"
              << '\n';
    return 0;
}
