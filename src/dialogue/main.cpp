#include "dialogue/dialogue.h"

int main() { chiasm::run_dialogue(chiasm::standard_console()); }
