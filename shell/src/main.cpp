#include "gtk/run.h"

int main() { return hc::run(); }
