// Descriptions whose every rearrangement gives the same answer, so that an
// estimate of them needs no rearrangement built, only the generator moved
// on. Internal to the likelihood library and its tests.
#pragma once

#include "likelihood/chiasm.h"

namespace chiasm {

enum class SettledAnswer {
    depends,  // some rearrangements may reach the target and others not
    always,   // every rearrangement reaches it
    never,    // none does
};

SettledAnswer settled_answer(const Chiasm& chiasm);

}  // namespace chiasm
