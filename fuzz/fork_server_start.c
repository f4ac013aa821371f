/* Starts AFL++'s fork server from a constructor that runs before every instrumented one. afl-g++'s
 * classic instrumentation brings a fork server of its own that starts in the first instrumented code to
 * run; under AddressSanitizer that is the sanitizer's constructor of each object, before main, and that
 * server cannot resume a persistent loop, so every input timed out. AFL++'s runtime starts its server in
 * main (the driver's), too late; started here first, it leaves the classic one no pipe to talk on.
 * Built with the plain C compiler, never instrumented: priority 98 comes after AFL++'s runtime has set
 * itself up and before the sanitizers' constructors (99). */
void __afl_manual_init(void);

#pragma GCC diagnostic ignored "-Wprio-ctor-dtor"
__attribute__((constructor(98))) static void start_fork_server(void) {
    __afl_manual_init();
}
