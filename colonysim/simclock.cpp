#include "simclock.h"

#include "console.h"
#include "graphics.h"

namespace {

constexpr std::int32_t run_seconds = 30;

// rand() % modulus, taken in 16-bit int arithmetic.
std::int16_t draw(std::int16_t modulus) {
    return static_cast<std::int16_t>(static_cast<std::int16_t>(dos::rand()) % modulus);
}

}  // namespace

Clock::Clock(std::int16_t Ifood) {
    food = Ifood;
    oldclock = wholesecond();
    object = new (std::nothrow) Object(10, 2, 320, 240, dos::BLUE);
    current = object;
    if (current != nullptr) current->setnext(current);
}

void Clock::Start() {
    std::int32_t now = wholesecond();
    dos::rectangle(0, 0, 639, 479);
    dos::outtextxy(10, 10, "Simulate X life by VARNOSK");
    dos::outtextxy(300, 10, "Food : ");
    dos::outtextxy(400, 10, "Time : ");
    dos::outtextxy(500, 10, "X Amount :");
    while (current != nullptr && now < run_seconds) turn(now);
    showclock(now);
    dos::outtextxy(200, 460, "End of simulate.   Press any key");
}

void Clock::addobject(std::int32_t Ilifetime, std::int32_t Iinterval, std::int16_t IposX, std::int16_t IposY,
                      std::int16_t Icolor) {
    object = new (std::nothrow) Object(Ilifetime, Iinterval, IposX, IposY, Icolor);
    if (object != nullptr) {
        object->setnext(current->getnext());
        current->setnext(object);
    }
}

void Clock::showclock(std::int32_t now) {
    if (now == oldclock) return;
    oldclock = now;
    food += 5;
    // Room for any long: a turn never shows more than four digits, but the final
    // status of a run whose title screen stayed up for hours can.
    char sout[12];
    dos::setfillstyle(dos::SOLID_FILL, dos::BLACK);
    dos::itoa(food, sout, 10);
    dos::bar(350, 10, 399, 19);
    dos::outtextxy(350, 10, sout);
    dos::ltoa(now, sout, 10);
    dos::bar(450, 10, 499, 19);
    dos::outtextxy(450, 10, sout);
    // The ring is only empty here when even the first creature could not be made.
    dos::itoa(current != nullptr ? current->getcount() : 0, sout, 10);
    dos::bar(580, 10, 630, 19);
    dos::outtextxy(580, 10, sout);
}

void Clock::turn(std::int32_t& now) {
    now = wholesecond();
    showclock(now);

    if ((now - current->getstarttime()) % current->getinterval() == 0 && current->getlastalarm() != now) {
        // One statement per draw: their order is part of the colony's history for a seed.
        if (food > 0) {
            food--;
            const std::int16_t color = static_cast<std::int16_t>(draw(7) + 1);
            const std::int16_t y = static_cast<std::int16_t>(current->getposY() + draw(4));
            const std::int16_t x = static_cast<std::int16_t>(current->getposX() + draw(4));
            const std::int32_t interval = draw(2) + 1;
            const std::int32_t lifetime = draw(10) + 1;
            addobject(lifetime, interval, x, y, color);
        }
        if (food > 0) {
            food--;
            const std::int16_t color = static_cast<std::int16_t>(draw(7) + 1);
            const std::int16_t y = static_cast<std::int16_t>(draw(420) + 30);
            const std::int16_t x = static_cast<std::int16_t>(draw(600) + 20);
            const std::int32_t interval = draw(5) + 1;
            const std::int32_t lifetime = draw(5) + 1;
            addobject(lifetime, interval, x, y, color);
        }
        current->setlastalarm(now);
    }

    current = current->getnext();

    // Deaths compare the unrounded seconds, not the whole second of the turn.
    if (dos::clock() / 18.2 - current->getstarttime() >= current->getlifetime()) {
        Object* del = current;
        current = del->getnext();
        if (current == del) {
            current = nullptr;
        } else {
            while (current->getnext() != del) current = current->getnext();
            current->setnext(del->getnext());
        }
        delete del;
    }
}
