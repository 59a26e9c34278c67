/* The library the PROJ stand-in needs; the tests never put it beside it. */
int pv_absent_dependency(void) { return 0; }
