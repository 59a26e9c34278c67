/* A stand-in for one of the maker's auxiliary libraries. The program calls
   nothing of them but the routine that hands over its debug printer, so this
   is all a stand-in exports: it keeps the printer and greets through it once.
   SETTER_NAME and GREETING are given by the build. */
typedef void (*DebugFunction)(const char* text);

static DebugFunction debugFunction;

__attribute__((visibility("default"))) void SETTER_NAME(DebugFunction function) {
  debugFunction = function;
  if (debugFunction) debugFunction(GREETING);
}
