// Leaks inside system libraries that we can't fix, told to the leak checker of every sanitized test and
// game executable. Each names the library where the memory is lost, and why it is not ours.
extern "C" const char* __lsan_default_suppressions() {
  return
      // fontconfig 2.14 leaks a few hundred bytes while parsing its configuration on first use, even
      // after FcFini.
      "leak:libfontconfig.so\n"
      // The X, GL and SDL stack keeps per-display and driver state until exit; the window tests keep the
      // GL driver loaded so these frames can be named.
      "leak:libX11.so\n"
      "leak:libxcb.so\n"
      "leak:libGLX_mesa.so\n"
      "leak:libGLX.so\n"
      "leak:libGLdispatch.so\n"
      "leak:_dri.so\n"
      "leak:libLLVM\n"
      "leak:libSDL2\n"
      "leak:libdbus\n"
      // libpqxx 6.4 loses the PGresult of a statement that fails because the server ended the session
      // (a prepared one, or the BEGIN of a transaction, whose frames have no symbols); the store drops such
      // connections, so it is one small leak per lost connection.
      "leak:pqxx::connection_base::exec_prepared\n"
      "leak:libpqxx-6.4.so\n";
}
