/*
 * Drives the colony on a virtual clock and checks it through its ring, its food stock and the
 * trace of drawing calls. Most tests place the clock at a chosen second, make a colony, run single
 * turns through the probe and look at the ring from the cursor on. The later ones call Start and
 * rebuild the run from its trace. Reading the clock can itself move time on, which is how loops of
 * turns reach the next second.
 */
#include "simclock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "colony_probe.h"
#include "console.h"
#include "console/generator.h"
#include "graphics.h"
#include "testing.h"
#include "time/clock.h"

namespace vt = vgalab::testing;

namespace {

using Lines = std::vector<std::string>;
using Probe = ColonyProbe;

// The whole second the colony sees at `ns` of program time.
std::int32_t second_of(std::int64_t ns) { return static_cast<std::int32_t>(vgalab::ticks_for_ns(ns) / 18.2); }

// The first nanosecond of whole second `s` (seconds are ticks / 18.2, not wall seconds).
std::int64_t start_of_second(std::int32_t s) {
    // Binary search for the smallest time whose second is at least s, which works because
    // second_of does not fall as time grows. Second 2 needs 37 ticks, as 36 / 18.2 is still below
    // 2, so it starts near 2.032 s. The upper bound of s + 2 wall seconds leaves room for that
    // delay.
    std::int64_t lo = 0;
    std::int64_t hi = (static_cast<std::int64_t>(s) + 2) * 1'000'000'000;
    while (lo < hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (second_of(mid) >= s) hi = mid;
        else lo = mid + 1;
    }
    return lo;
}

// Moves the virtual clock on to `ns`, unless readings have already passed it.
void advance_to(std::int64_t ns) {
    // Time can't be turned back, so a target already passed leaves the clock alone.
    if (ns > vt::now_ns()) vt::advance_ns(ns - vt::now_ns());
}

// Searching backwards from position 0 can match at index 0 alone, so the rest of the string isn't
// scanned.
bool starts_with(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// The quoted text of an outtextxy trace line.
std::string text_of(const std::string& line) {
    // The closing quote is the last character, so the text is the size less the opening position
    // and two quotes. For a line of 21 characters with its quote at 17, that is 2 characters.
    const auto open = line.find('"');
    return line.substr(open + 1, line.size() - open - 2);
}

// The seven calls of one redraw in their order. One black fill serves all three bars, and the time
// text sits two lines after the food text and two before the count.
Lines status_lines(const std::string& food, const std::string& time, const std::string& count) {
    return {"setfillstyle 1 0",
            "bar 350 10 399 19",
            "outtextxy 350 10 \"" + food + "\"",
            "bar 450 10 499 19",
            "outtextxy 450 10 \"" + time + "\"",
            "bar 580 10 630 19",
            "outtextxy 580 10 \"" + count + "\""};
}

const Lines frame_and_labels = {
    "rectangle 0 0 639 479",           "outtextxy 10 10 \"Simulate X life by VARNOSK\"",
    "outtextxy 300 10 \"Food : \"",    "outtextxy 400 10 \"Time : \"",
    "outtextxy 500 10 \"X Amount :\"",
};
const std::string end_message = "outtextxy 200 460 \"End of simulate.   Press any key\"";

// Holds one colony at a time. Clock doesn't delete its creatures, so the fixture frees them
// through the probe before it lets the Clock go.
class ColonyClockTest : public ::testing::Test {
protected:
    void SetUp() override { fresh_platform(); }
    void TearDown() override {
        // The gate is static and would go on refusing creatures in the next test.
        Object::storagegate = nullptr;
        release();
        // With the ring freed, a count other than zero means that a creature was lost from the
        // ring or deleted without leaving it.
        EXPECT_EQ(Probe::count(), 0) << "a creature was made or destroyed outside the ring";
    }

    void fresh_platform() {
        // Deleting creatures draws black bars, so the old colony goes before the new screen opens.
        release();
        ASSERT_TRUE(vt::open_graphics());
    }
    void release() {
        if (a) {
            // The ring can be reached through the Clock alone, so it must be destroyed before the
            // Clock is.
            Probe::destroy(*a);
            a.reset();
        }
    }

    // The previous colony must be released first: replacing the Clock here would not delete its
    // ring.
    Clock& make(std::int16_t food) {
        a = std::make_unique<Clock>(food);
        return *a;
    }
    std::vector<Object*> ring() const { return Probe::ring(*a); }
    Object* cursor() const { return Probe::current(*a); }

    std::unique_ptr<Clock> a;
};

TEST_F(ColonyClockTest, ConstructorMakesTheFirstCreatureAloneInItsRing) {
    // The extra 0.3 s keeps the readings made during construction well inside second 2.
    advance_to(start_of_second(2) + 300'000'000);
    Clock& c = make(1000);

    EXPECT_EQ(Probe::food(c), 1000);
    EXPECT_EQ(Probe::oldclock(c), 2);
    ASSERT_EQ(ring().size(), 1u);
    Object* first = cursor();
    EXPECT_EQ(first->getnext(), first);
    EXPECT_EQ(Probe::object(c), first);
    EXPECT_EQ(first->getstarttime(), 2);
    EXPECT_EQ(first->getlifetime(), 10);
    EXPECT_EQ(first->getinterval(), 2);
    EXPECT_EQ(first->getposX(), 320);
    EXPECT_EQ(first->getposY(), 240);
    EXPECT_EQ(Probe::color(*first), dos::BLUE);
    EXPECT_EQ(vt::trace(), (Lines{"setfillstyle 1 1", "bar 320 240 321 241"})) << "no frame, labels or numbers yet";
}

TEST_F(ColonyClockTest, AddobjectPutsTheNewcomerDirectlyBehindTheCursor) {
    Clock& c = make(1000);
    Object* parent = cursor();
    c.addobject(5, 1, 10, 10, dos::GREEN);
    Object* older = Probe::object(c);
    c.addobject(5, 1, 20, 20, dos::RED);
    Object* newer = Probe::object(c);
    EXPECT_EQ(ring(), (std::vector<Object*>{parent, newer, older}));

    Object::storagegate = [] { return false; };
    c.addobject(5, 1, 30, 30, dos::CYAN);
    // The object member takes the result of the latest attempt, so it's null here while the ring
    // still holds three creatures.
    EXPECT_EQ(Probe::object(c), nullptr);
    EXPECT_EQ(ring(), (std::vector<Object*>{parent, newer, older}))
        << "a creature that was not made leaves the ring alone";
    EXPECT_EQ(Probe::count(), 3);
}

// The first alarm of the first creature, at second 2, for many seeds: the ring
// reads parent, scattered child, neighbour child, former successor; each
// child's five draws come in the order colour, y, x, interval, lifetime.
TEST_F(ColonyClockTest, AlarmMakesBothChildrenFromTenDrawsInOrder) {
    for (unsigned seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        fresh_platform();
        dos::srand(seed);
        vgalab::Generator model;  // to predict the children's draws
        model.seed(seed);

        Clock& c = make(1000);
        Object* parent = cursor();
        // A lifetime and interval of 100 keep this creature from dying or breeding here. It marks
        // the old place behind the parent, so the test can see where the children go in.
        c.addobject(100, 100, 600, 400, dos::BROWN);
        Object* successor = Probe::object(c);
        advance_to(start_of_second(2));
        std::int32_t now = 0;
        Probe::turn(c, now);

        ASSERT_EQ(now, 2);
        // The jump from second 0 to 2 brings one delivery of 5, and the two children cost 1 each.
        EXPECT_EQ(Probe::food(c), 1000 + 5 - 2);
        EXPECT_EQ(parent->getlastalarm(), 2);
        const std::vector<Object*> r = ring();
        ASSERT_EQ(r.size(), 4u);
        // Both children go in directly behind the parent, so the one made second, the scattered
        // one, comes first. The turn has already moved the cursor off the parent, which is
        // therefore last.
        Object* scattered = r[0];
        Object* neighbour = r[1];
        EXPECT_EQ(cursor(), scattered) << "the cursor moves onto the scattered child";
        EXPECT_EQ(r[2], successor);
        EXPECT_EQ(r[3], parent);

        struct Expected {
            int color, y, x, interval, lifetime;
        };
        // Filled one statement at a time, because the draws must be taken from the model in the
        // same order as in the turn. The neighbour's values come first.
        Expected n;
        n.color = model.next() % 7 + 1;
        n.y = 240 + model.next() % 4;
        n.x = 320 + model.next() % 4;
        n.interval = model.next() % 2 + 1;
        n.lifetime = model.next() % 10 + 1;
        Expected s;
        s.color = model.next() % 7 + 1;
        s.y = model.next() % 420 + 30;
        s.x = model.next() % 600 + 20;
        s.interval = model.next() % 5 + 1;
        s.lifetime = model.next() % 5 + 1;

        // The ranges are checked apart from the model and follow from the moduli: draw(600) + 20
        // gives 20 to 619, and draw(420) + 30 gives 30 to 449.
        const struct {
            Object* o;
            Expected e;
            int xlo, xhi, ylo, yhi, ihi, lhi;
        } children[] = {
            {neighbour, n, 320, 323, 240, 243, 2, 10},
            {scattered, s, 20, 619, 30, 449, 5, 5},
        };
        for (const auto& ch : children) {
            EXPECT_EQ(Probe::color(*ch.o), ch.e.color);
            EXPECT_EQ(ch.o->getposY(), ch.e.y);
            EXPECT_EQ(ch.o->getposX(), ch.e.x);
            EXPECT_EQ(ch.o->getinterval(), ch.e.interval);
            EXPECT_EQ(ch.o->getlifetime(), ch.e.lifetime);
            EXPECT_EQ(ch.o->getstarttime(), 2);
            EXPECT_EQ(ch.o->getlastalarm(), 2);
            EXPECT_GE(Probe::color(*ch.o), 1);
            EXPECT_LE(Probe::color(*ch.o), 7);
            EXPECT_GE(ch.o->getposX(), ch.xlo);
            EXPECT_LE(ch.o->getposX(), ch.xhi);
            EXPECT_GE(ch.o->getposY(), ch.ylo);
            EXPECT_LE(ch.o->getposY(), ch.yhi);
            EXPECT_GE(ch.o->getinterval(), 1);
            EXPECT_LE(ch.o->getinterval(), ch.ihi);
            EXPECT_GE(ch.o->getlifetime(), 1);
            EXPECT_LE(ch.o->getlifetime(), ch.lhi);
        }
        release();
    }
}

// Food at the alarm decides how many children come; the alarm second is used
// up either way.
TEST_F(ColonyClockTest, AlarmMakesChildrenOnlyWhileFoodLasts) {
    struct Case {
        std::int16_t food;
        std::size_t creatures_after;
        std::int16_t food_after;
    };
    for (const Case& k : {Case{2, 3, 0}, Case{1, 2, 0}, Case{0, 1, 0}}) {
        SCOPED_TRACE("food " + std::to_string(k.food));
        fresh_platform();
        Clock& c = make(1000);
        Object* parent = cursor();
        advance_to(start_of_second(2));
        // Takes the delivery of second 2 in advance. Otherwise the turn would add 5 to the stock
        // set on the next line, and the case of no food could not arise.
        c.showclock(2);
        Probe::food(c) = k.food;

        std::int32_t now = 0;
        Probe::turn(c, now);
        EXPECT_EQ(Probe::food(c), k.food_after);
        EXPECT_EQ(parent->getlastalarm(), 2);
        const std::vector<Object*> r = ring();
        ASSERT_EQ(r.size(), k.creatures_after);
        // The turn moves the cursor one on, so the parent ends the ring. Alone, it is both first
        // and last.
        EXPECT_EQ(r.back(), parent);
        if (k.food == 1) {
            EXPECT_EQ(cursor(), r[0]);
            EXPECT_GE(r[0]->getposX(), 320) << "the one child is the neighbour child";
            EXPECT_LE(r[0]->getposX(), 323);
            EXPECT_GE(r[0]->getposY(), 240);
            EXPECT_LE(r[0]->getposY(), 243);
        }
        if (k.food == 0) {
            EXPECT_EQ(cursor(), parent);
        }

        // Food arriving later in the same second does not bring the alarm back.
        Probe::food(c) = 10;
        while (cursor() != parent) Probe::turn(c, now);
        // The parent is under the cursor again with food in stock and 2 % 2 = 0, so its alarm
        // stamp of 2 is all that holds the alarm back.
        Probe::turn(c, now);
        ASSERT_EQ(now, 2);
        EXPECT_EQ(ring().size(), k.creatures_after);
        release();
    }
}

TEST_F(ColonyClockTest, NoAlarmInTheBirthSecond) {
    Clock& c = make(1000);
    std::int32_t now = 0;
    // In second 0 the age is 0 and 0 % 2 is 0, so the stamp set at birth has to stop the alarm. In
    // second 1 the remainder is 1.
    while (now < 2) {
        Probe::turn(c, now);
        if (now < 2) {
            ASSERT_EQ(ring().size(), 1u) << "first creature born at 0 with interval 2 reproduced at " << now;
        }
    }
    ASSERT_EQ(ring().size(), 3u);
    // Its children are born at 2, so none of them reproduces before 3.
    while (now == 2) {
        // A child with interval 1 is the sharpest case: its age of 0 divides evenly, and again the
        // birth stamp alone stops it.
        Probe::turn(c, now);
        if (now == 2) {
            ASSERT_LE(ring().size(), 3u);
        }
    }
}

// Alarm seconds are counted from the birth second, not from second 0.
TEST_F(ColonyClockTest, AlarmSecondsCountFromTheBirthSecond) {
    // Born at 3, the creature is due at 5, as (5 - 3) % 2 = 0. Counting from second 0 would bring
    // the alarm at 4, which the loop would catch.
    advance_to(start_of_second(3));
    Clock& c = make(1000);  // born in second 3, an alarm every 2 s
    std::int32_t now = 0;
    while (now < 5) {
        Probe::turn(c, now);
        if (now < 5) {
            ASSERT_EQ(ring().size(), 1u) << "reproduced at " << now;
        }
    }
    EXPECT_EQ(ring().size(), 3u) << "no alarm at 5, two seconds after its birth";
}

TEST_F(ColonyClockTest, DeathComparesTheUnroundedSeconds) {
    // The birth second is cut to 12, so a lifetime of 3 ends at 15.0, about 2.1 s after the real
    // birth.
    advance_to(12'900'000'000);
    Clock& c = make(1000);
    c.addobject(3, 100, 50, 50, dos::RED);
    Object* x = Probe::object(c);
    ASSERT_EQ(x->getstarttime(), 12);
    Object::storagegate = [] { return false; };  // keep the ring to the two of them

    // One tick earlier, 272 / 18.2 is about 14.95, which is still short of the end.
    constexpr std::int32_t tick_of_15_seconds = 273;  // 273 / 18.2 = 15.0
    std::int32_t now = 0;
    bool seen_alive_just_before = false;
    for (;;) {
        Probe::turn(c, now);
        const std::int32_t ticks = vgalab::ticks_for_ns(vt::now_ns());
        const std::vector<Object*> r = ring();
        if (std::find(r.begin(), r.end(), x) == r.end()) {
            EXPECT_EQ(ticks, tick_of_15_seconds) << "removed at the first death test at or after 15.0 s";
            break;
        }
        // In a ring of two the death test reaches x every other turn, so a turn may end on tick
        // 273 with x alive. By tick 274 it must be gone.
        ASSERT_LT(ticks, tick_of_15_seconds + 1) << "still alive after 15.0 s";
        if (ticks == tick_of_15_seconds - 1) seen_alive_just_before = true;
    }
    EXPECT_TRUE(seen_alive_just_before) << "removed before 15.0 s";
}

// The death test takes a clock reading of its own after the turn's whole
// second: a turn that began in the last moment of second 14 still removes a
// creature whose lifetime ends at 15.0.
TEST_F(ColonyClockTest, DeathTestReadsTheClockAfresh) {
    advance_to(12'900'000'000);
    Clock& c = make(1000);
    c.addobject(3, 100, 50, 50, dos::RED);
    Object* x = Probe::object(c);
    ASSERT_EQ(x->getstarttime(), 12);
    Object::storagegate = [] { return false; };  // the alarm of second 14 makes no creature, reads no clock

    // A day has 1573040 ticks. Adding 1573039 before the division rounds up, which gives the first
    // nanosecond of tick 273, about 14.995 s of virtual time.
    constexpr std::int64_t tick_273_ns = (273LL * 86'400'000'000'000LL + 1573039) / 1573040;  // 15.0 s
    constexpr std::int64_t quantum = vgalab::TimeSource::virtual_quantum_ns;
    // Two quanta early, the turn's first reading still falls in tick 272, so now is 14, while the
    // reading for the death test falls in tick 273.
    advance_to(tick_273_ns - 2 * quantum);
    std::int32_t now = 0;
    Probe::turn(c, now);
    ASSERT_EQ(now, 14);
    EXPECT_EQ(ring().size(), 1u) << "the creature outlived 15.0 s";
    EXPECT_EQ(Probe::count(), 1);
}

// The creature the cursor moves onto dies; the cursor then rests on its predecessor.
TEST_F(ColonyClockTest, RemovalLeavesTheCursorOnThePredecessor) {
    // With two creatures the predecessor is also the successor, and the search for it ends at
    // once. With five it walks three steps round the ring.
    for (std::size_t size : {2u, 3u, 5u}) {
        SCOPED_TRACE("ring of " + std::to_string(size));
        fresh_platform();
        Clock& c = make(1000);
        std::vector<Object*> creatures{cursor()};
        // Made directly and not through addobject, because setring below decides the order. Born
        // in second 0 with a lifetime of 1, it is due by the first tick of second 1.
        Object* doomed = new (std::nothrow) Object(1, 100, 40, 40, dos::RED);
        creatures.push_back(doomed);
        for (std::size_t i = 2; i < size; ++i)
            creatures.push_back(new (std::nothrow)
                                    Object(100, 100, static_cast<std::int16_t>(60 + 10 * i), 60, dos::GREEN));
        Probe::setring(c, creatures);
        // In second 1 the first creature has no alarm, as 1 % 2 is 1, so the ring changes through
        // the death alone.
        advance_to(start_of_second(1) + 100'000'000);
        vt::clear_trace();

        std::int32_t now = 0;
        Probe::turn(c, now);
        std::vector<Object*> expected = creatures;
        expected.erase(expected.begin() + 1);
        EXPECT_EQ(ring(), expected);
        EXPECT_EQ(cursor(), creatures[0]);
        EXPECT_EQ(Probe::count(), static_cast<int>(size - 1));
        const Lines t = vt::trace();
        ASSERT_GE(t.size(), 2u);
        // The destructor draws last, so the erasure follows the seven status lines.
        EXPECT_EQ((Lines{t[t.size() - 2], t.back()}), (Lines{"setfillstyle 1 0", "bar 40 40 41 41"}));
        release();
    }
}

TEST_F(ColonyClockTest, StatusLineMovesOnOncePerNewSecond) {
    Clock& c = make(1000);
    // Removes the first creature's own dot, so the trace starts with the status line.
    vt::clear_trace();
    std::int32_t now = 0;
    while (now == 0) Probe::turn(c, now);
    ASSERT_EQ(now, 1);
    EXPECT_EQ(vt::trace(), status_lines("1005", "1", "1")) << "blank through second 0, one redraw at second 1";

    while (now == 1) Probe::turn(c, now);
    const Lines t = vt::trace();
    EXPECT_EQ(std::count(t.begin(), t.end(), "outtextxy 450 10 \"2\""), 1);
    EXPECT_EQ(
        std::count_if(t.begin(), t.end(), [](const std::string& l) { return starts_with(l, "outtextxy 450 10 "); }), 2);
    // The turn of second 2 shows its status before the first creature's alarm
    // spends food on the two children it then draws.
    ASSERT_EQ(t.size(), 7u + 7u + 4u);
    EXPECT_EQ(Lines(t.begin() + 7, t.begin() + 14), status_lines("1010", "2", "1"));

    // A jump of several seconds still brings one delivery of food.
    const std::int16_t food = Probe::food(c);
    vt::clear_trace();
    // The same second again returns before any drawing and adds no food.
    c.showclock(now);
    EXPECT_TRUE(vt::trace().empty());
    c.showclock(now + 7);
    EXPECT_EQ(Probe::food(c), food + 5);
    EXPECT_EQ(Probe::oldclock(c), now + 7);
    EXPECT_EQ(vt::trace().size(), 7u);
}

// What a run's trace says about the creatures: draws and erasures of 2x2 squares.
struct Square {
    // The color is the fill in force, where 0 marks an erasure because creatures are drawn in 1 to
    // 7. The line is the index in the trace, used to tell what came before the last status.
    int left, top, color;
    std::size_t line;
};
std::vector<Square> squares(const Lines& t) {
    std::vector<Square> out;
    int fill = -1;
    for (std::size_t i = 0; i < t.size(); ++i) {
        int a = 0, b = 0, r = 0, d = 0;
        // A bar's line has no colour, so the latest fill is carried along. The size test drops the
        // status bars, such as 350 to 399, and keeps the 2x2 dots.
        if (std::sscanf(t[i].c_str(), "setfillstyle 1 %d", &a) == 1) fill = a;
        else if (std::sscanf(t[i].c_str(), "bar %d %d %d %d", &a, &b, &r, &d) == 4 && r == a + 1 && d == b + 1)
            out.push_back({a, b, fill, i});
    }
    return out;
}

TEST_F(ColonyClockTest, WholeRunEndsAtSecondThirtyWithTheBooksBalanced) {
    for (int seed : {-1, 4660}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        fresh_platform();
        // Seed -1 leaves the generator as a fresh platform has it.
        if (seed >= 0) dos::srand(static_cast<unsigned>(seed));
        vt::clear_trace();
        Clock& c = make(1000);
        c.Start();

        EXPECT_EQ(second_of(vt::now_ns()), 30);
        // Start has to stop after the first turn that sees second 30, so 0.2 ms before the end it
        // was still second 29.
        EXPECT_EQ(second_of(vt::now_ns() - 200'000), 29) << "turns went on after the first turn of second 30";

        const Lines t = vt::trace();
        ASSERT_GE(t.size(), 6u);
        // The first two lines are the fill and bar of the first creature, drawn by the
        // constructor.
        EXPECT_EQ(Lines(t.begin() + 2, t.begin() + 7), frame_and_labels);
        EXPECT_EQ(t.back(), end_message);

        std::vector<std::string> times;
        std::size_t last_status = 0;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (starts_with(t[i], "outtextxy 450 10 ")) {
                times.push_back(text_of(t[i]));
                last_status = i;
            }
        std::vector<std::string> every_second;
        for (int s = 1; s <= 30; ++s) every_second.push_back(std::to_string(s));
        EXPECT_EQ(times, every_second);

        const std::vector<Square> sq = squares(t);
        int made_before = 0, died_before = 0, made = 0, died = 0;
        for (const Square& s : sq) {
            (s.color == 0 ? died : made)++;
            // The turn of second 30 shows its status before its own alarm and death, so squares
            // after that line are not in the numbers shown.
            if (s.line < last_status) (s.color == 0 ? died_before : made_before)++;
        }
        // The first creature cost no food.
        const int children_before = made_before - 1;
        // Counted from the time text, the food text is two lines up and the creature count two
        // lines down.
        const int shown_food = std::stoi(text_of(t[last_status - 2]));
        const int shown_count = std::stoi(text_of(t[last_status + 2]));
        EXPECT_EQ(shown_food, 1000 + 5 * 30 - children_before);
        EXPECT_EQ(shown_count, made_before - died_before);
        // Children made after the last status were paid for from the stock it showed, one unit
        // each.
        EXPECT_EQ(Probe::food(c), shown_food - (made - made_before));
        EXPECT_GT(made, 100) << "the colony hardly grew";

        // Survivors are neither deleted nor erased.
        const std::vector<Object*> survivors = ring();
        EXPECT_EQ(static_cast<int>(survivors.size()), made - died);
        EXPECT_EQ(Probe::count(), made - died);
        int checked = 0;
        for (Object* o : survivors) {
            const int x = o->getposX(), y = o->getposY(), color = Probe::color(*o);
            // Dots may lie over one another, so a survivor is checked by pixel when no other
            // square, drawn or erased, met its own. The test leaves out its own square by place
            // and colour.
            const bool touched_by_another = std::any_of(sq.begin(), sq.end(), [&](const Square& s) {
                const bool overlaps = s.left <= x + 1 && x <= s.left + 1 && s.top <= y + 1 && y <= s.top + 1;
                return overlaps && !(s.left == x && s.top == y && s.color == color);
            });
            // The end message starts at row 460, and a dot reaching rows 460 to 467 may be
            // overwritten.
            const bool under_text = y + 1 >= 460 && y <= 467;
            // The limits also leave out dots touching the frame: from x = 638 a dot covers column
            // 639.
            if (touched_by_another || under_text || x < 1 || y < 1 || x > 637 || y > 477) continue;
            ++checked;
            for (int py = y; py <= y + 1; ++py)
                for (int px = x; px <= x + 1; ++px)
                    EXPECT_EQ(vt::surface().get_pixel(px, py), color) << "survivor at " << x << "," << y;
        }
        // Guards against a loop that skipped all survivors and so proved nothing.
        EXPECT_GT(checked, 0);
        release();
    }
}

TEST_F(ColonyClockTest, RunEndsWhenTheOnlyCreatureDies) {
    Clock& c = make(1000);
    // No child can be made: each alarm still spends its two units of food.
    Object::storagegate = [] { return false; };
    c.Start();

    EXPECT_EQ(cursor(), nullptr);
    EXPECT_EQ(Probe::count(), 0);
    // 182 / 18.2 = 10.0, the end of a lifetime of 10 that began in second 0.
    EXPECT_EQ(vgalab::ticks_for_ns(vt::now_ns()), 182) << "removed at the first death test at or after 10.0 s";

    // The death test reads the clock after the turn's whole second, so the last
    // second shown is 9 or 10; with 10, the alarm of second 10 came after it.
    const Lines t = vt::trace();
    // Searches from the end, so it finds the last time shown.
    auto last_time =
        std::find_if(t.rbegin(), t.rend(), [](const std::string& l) { return starts_with(l, "outtextxy 450 10 "); });
    ASSERT_NE(last_time, t.rend());
    const int shown = std::stoi(text_of(*last_time));
    ASSERT_TRUE(shown == 9 || shown == 10) << shown;
    // With 9 shown this is 1000 + 45 - 8 = 1037, and with 10 it is 1042. In the second case the
    // alarm of second 10 then takes 2 more.
    const int shown_food = 1000 + 5 * shown - 2 * 4;  // alarms at 2, 4, 6 and 8
    EXPECT_EQ(Probe::food(c), shown_food - (shown == 10 ? 2 : 0));

    Lines tail = status_lines(std::to_string(shown_food), std::to_string(shown), "1");
    // After the death Start calls showclock with the second already shown, so the end message
    // follows the erasure directly.
    tail.insert(tail.end(), {"setfillstyle 1 0", "bar 320 240 321 241", end_message});
    ASSERT_GE(t.size(), tail.size());
    EXPECT_EQ(Lines(t.end() - static_cast<std::ptrdiff_t>(tail.size()), t.end()), tail)
        << "the final status update changes nothing";
}

// The title screen was up so long that the run is over before it starts.
TEST_F(ColonyClockTest, NoTurnWhenSecondThirtyHasAlreadyCome) {
    struct Case {
        std::int64_t title_ns, gap_ns;
        bool status;
    };
    // Without a gap, Start runs in the second the constructor stamped, and no status is drawn. A
    // gap of one second brings one redraw. The last case shows a time of five digits.
    for (const Case& k : {Case{31'500'000'000, 0, false}, Case{31'500'000'000, 1'000'000'000, true},
                          Case{10'000'500'000'000, 1'000'000'000, true}}) {
        SCOPED_TRACE("title screen " + std::to_string(k.title_ns) + " ns, then " + std::to_string(k.gap_ns));
        fresh_platform();
        advance_to(k.title_ns);
        Clock& c = make(1000);
        advance_to(k.title_ns + k.gap_ns);
        const std::string shown = std::to_string(second_of(vt::now_ns()));
        vt::clear_trace();
        c.Start();

        Lines expected = frame_and_labels;
        if (k.status) {
            // One delivery of 5 is added, however late the run begins.
            const Lines s = status_lines("1005", shown, "1");
            expected.insert(expected.end(), s.begin(), s.end());
        }
        expected.push_back(end_message);
        EXPECT_EQ(vt::trace(), expected);
        EXPECT_EQ(ring().size(), 1u);
        EXPECT_EQ(vt::surface().get_pixel(320, 240), dos::BLUE) << "the first creature stays in the middle";
    }
}

TEST_F(ColonyClockTest, FirstCreatureRefusedLeavesAnEmptyColony) {
    Object::storagegate = [] { return false; };
    Clock& c = make(1000);
    EXPECT_EQ(cursor(), nullptr);
    // Start must come in a later second than the constructor's, or the status line would stay
    // blank.
    advance_to(start_of_second(3));
    vt::clear_trace();
    // The loop tests the cursor before each turn, so turn isn't entered with a null cursor, and
    // the count is shown as 0 without asking a creature.
    c.Start();
    Lines expected = frame_and_labels;
    const Lines s = status_lines("1005", "3", "0");
    expected.insert(expected.end(), s.begin(), s.end());
    expected.push_back(end_message);
    EXPECT_EQ(vt::trace(), expected);
}

}  // namespace
