/*
 * Starts the application through ZebRunApplication; its result becomes the exit status.
 */
#include "server/program_entry.h"

int main() { return zeb::ZebRunApplication(); }
