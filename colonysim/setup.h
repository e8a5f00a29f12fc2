// The title screen of the colony: the rules of the run, until a key is pressed.
#pragma once

void setup();
