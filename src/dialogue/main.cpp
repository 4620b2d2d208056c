/*
 * Without arguments runs the dialogue, which never returns; otherwise answers the arguments.
 */
#include "dialogue/command_line.h"
#include "dialogue/dialogue.h"

int main(int argc, char* argv[]) {
    if (argc <= 1) {
        chiasm::run_dialogue(chiasm::standard_console());
    }
    return chiasm::answer_command_line(argc, argv);
}
