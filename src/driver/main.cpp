/*
 * Passes the command line to zembumain, which ends the run itself.
 */
#include "driver/run.h"

int main(int argc, char **argv) { zembumain(argc, argv); }
