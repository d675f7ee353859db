// The program's entry: the show takes no options and always exits with 0.
#include "driver/driver.h"

int main(int, char**) { return runShow(); }
