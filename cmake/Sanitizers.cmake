# Sanitizer variants of a build folder (STATION_SANITIZE), and the one list of what each of them
# runs.
#
#   cmake -S . -B build-asan -G Ninja -DSTATION_SANITIZE=address   AddressSanitizer with UBSan
#   cmake -S . -B build-tsan -G Ninja -DSTATION_SANITIZE=thread    ThreadSanitizer
#
# Every compile and link of such a folder gets the sanitizer's flags, so a test and the child
# programs and plug-ins it starts are built alike. The address variant registers every test
# executable with CTest (sanitized_by_default); the thread variant only those listed below. Each
# runs with its selection of tests and its environment; the target sanitized_tests builds just
# them and what they depend on (scripts/test builds that target only).

if(STATION_SANITIZE STREQUAL "address")
  # Any report ends the test: UBSan's checks abort instead of printing and going on.
  set(station_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(STATION_SANITIZE STREQUAL "thread")
  set(station_sanitizer_flags -fsanitize=thread)
elseif(STATION_SANITIZE)
  message(FATAL_ERROR "STATION_SANITIZE is empty, address or thread, not '${STATION_SANITIZE}'")
endif()
if(STATION_SANITIZE)
  # -O1 (after the build type's -O2, so it wins) compiles the folder with about a third less work
  # and keeps the reports' stacks close to the source; the tests run as fast. Sources with an
  # optimisation level of their own keep it. The reports need no more debugging information than
  # the line tables (-g1, a third less work again). The instrumentation makes g++ warn of values
  # used uninitialised where none is (its manual says so); the main build keeps that warning.
  add_compile_options(${station_sanitizer_flags} -O1 -g1 -fno-omit-frame-pointer
                      -Wno-maybe-uninitialized)
  add_link_options(${station_sanitizer_flags})
  add_custom_target(sanitized_tests)
endif()

# sanitized(<variant> <test executable> [FILTER <gtest filter>] [ENVIRONMENT <NAME=value>...])
# Runs the executable's tests that match FILTER (all without one) in the build folder of
# <variant>, with the environment given. station_test reads what is recorded here.
function(sanitized variant executable)
  cmake_parse_arguments(ARG "" "FILTER" "ENVIRONMENT" ${ARGN})
  if(NOT variant STREQUAL STATION_SANITIZE)
    return()
  endif()
  set_property(GLOBAL PROPERTY STATION_SANITIZED_${executable} TRUE)
  set_property(GLOBAL PROPERTY STATION_SANITIZED_${executable}_FILTER "${ARG_FILTER}")
  set_property(GLOBAL PROPERTY STATION_SANITIZED_${executable}_ENVIRONMENT ${ARG_ENVIRONMENT})
  add_dependencies(sanitized_tests ${executable})
endfunction()

# sanitized_by_default(<variant> ENVIRONMENT <NAME=value>...)
# In the build folder of <variant>, every test executable that sanitized() does not name runs
# all its tests with the environment given.
function(sanitized_by_default variant)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  if(variant STREQUAL STATION_SANITIZE)
    set_property(GLOBAL PROPERTY STATION_SANITIZED_BY_DEFAULT ${ARG_ENVIRONMENT})
  endif()
endfunction()

# station_sanitized_test(<test executable> <filter variable>)
# In a sanitizer folder: sets the filter variable to the executable's selection and makes the
# executable run under its environment (for the listing of its tests too), or sets it to
# NOT_LISTED when the variant does not run this executable.
function(station_sanitized_test executable filter_variable)
  get_property(listed GLOBAL PROPERTY STATION_SANITIZED_${executable} SET)
  get_property(by_default GLOBAL PROPERTY STATION_SANITIZED_BY_DEFAULT SET)
  if(NOT listed AND NOT by_default)
    set(${filter_variable} NOT_LISTED PARENT_SCOPE)
    return()
  endif()
  if(listed)
    get_property(filter GLOBAL PROPERTY STATION_SANITIZED_${executable}_FILTER)
    get_property(environment GLOBAL PROPERTY STATION_SANITIZED_${executable}_ENVIRONMENT)
  else()
    set(filter "")
    get_property(environment GLOBAL PROPERTY STATION_SANITIZED_BY_DEFAULT)
    add_dependencies(sanitized_tests ${executable})
  endif()
  # CTest takes one value per property from the test discovery, so the variables go on the
  # command line that both the discovery and each test run through.
  set_target_properties(${executable} PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${environment}")
  set(${filter_variable} "${filter}" PARENT_SCOPE)
endfunction()

# ---------------------------------------------------------------------------------------------
# AddressSanitizer with UBSan: every test executable, all its tests. Leaks are reported at exit;
# the suppressions name outside libraries that keep memory for the life of the process.
set(asan_options detect_leaks=1:abort_on_error=0)
set(asan_others UBSAN_OPTIONS=print_stacktrace=1
  LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/analyser/common/lsan_suppressions.txt)
sanitized_by_default(address ENVIRONMENT ASAN_OPTIONS=${asan_options} ${asan_others})
# The detector's program tests preload faketime's library into qvt, ahead of the ASan runtime the
# program links; it replaces clock functions only, so the runtime's check of the order is off there.
sanitized(address detector_test
          ENVIRONMENT ASAN_OPTIONS=${asan_options}:verify_asan_link_order=0 ${asan_others})
# ThreadSanitizer: the test executables whose tests run threads. The suites that carry "Threads" in
# their names and the suites named besides drive the threads through the programs' own paths: the
# capture and playback threads (the streams, the recorder, the detector end to end and as a
# program), the upload worker (uploads, live modes, the window), the picture runs (image live mode,
# the window's archive and trial runs), the sound thread beside the windows, the serial, network
# and receiver workers. Qt's and glib's own code is not checked (tsan_suppressions.txt).
set(tsan_options halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/cmake/tsan_suppressions.txt)
set(tsan TSAN_OPTIONS=${tsan_options})
sanitized(thread analyser_common_test FILTER *Threads* ENVIRONMENT ${tsan})
sanitized(thread analyser_dsp_rate_test FILTER *Threads* ENVIRONMENT ${tsan} RATE_STRESS_SECONDS=3)
sanitized(thread analyser_dsp_filters_test FILTER *Threads* ENVIRONMENT ${tsan})
sanitized(thread analyser_dsp_fft_test FILTER *Threads* ENVIRONMENT ${tsan})
sanitized(thread analyser_dsp_fftfilter_test FILTER *Threads* ENVIRONMENT ${tsan})
# The filter window draws the automatic notch from a copy while a stand-in sound thread filters.
sanitized(thread analyser_dsp_fftfilter_window_test FILTER *Threads* ENVIRONMENT ${tsan})
sanitized(thread analyser_spectrum_test FILTER *Threads* ENVIRONMENT ${tsan})
sanitized(thread analyser_plots_scopes_test FILTER *Threads* ENVIRONMENT ${tsan} TDS_STRESS_SECONDS=2)
sanitized(thread analyser_web_test FILTER *Threads* ENVIRONMENT ${tsan})
# The second spectrogram reads the big buffer that a writer thread fills.
sanitized(thread analyser_display_windows_test FILTER SecondSpectrogramWindow.ASoxTone*
          ENVIRONMENT ${tsan})
# The sound thread against the GUI's settings updates, parks and device re-opens.
sanitized(thread analyser_audio_engine_test
          FILTER *Threads*:SoundThreadTest.*:SoundThreadFaults.*:ChainModel.*:Recorder.ATriggeredRecordingHoldsPreActiveAndPostTime:PamObject.SetUpsWhileTheMeterIsFed
          ENVIRONMENT ${tsan} BIGBUF_STRESS_SECONDS=2)
# The main window, every test: the live window beside the sound thread, AdaptConfig rebuilding the
# chain and the buffers while the thread captures, the program's own processes, the receivers and
# streams it opens. Its tests start child processes (sox, python, the program) from a process that
# already runs threads, which ThreadSanitizer otherwise ends at the fork.
sanitized(thread analyser_main_test ENVIRONMENT TSAN_OPTIONS=${tsan_options}:die_after_fork=0)
sanitized(thread analyser_audio_circuit_test FILTER *Threads* ENVIRONMENT ${tsan})
# The configuration dialog: its Apply against the sound thread's reads of its settings copy, its
# status timer beside the serial workers.
sanitized(thread analyser_configdialog_test FILTER *Threads*:StatusTimerTest.*:TestLinesTest.* ENVIRONMENT ${tsan})
# The circuit and filter windows paint while the sound thread runs the chain and feeds the filter
# window's spectrum hooks.
sanitized(thread analyser_audio_circuit_window_test FILTER *Threads* ENVIRONMENT ${tsan})
sanitized(thread analyser_audio_plugins_test FILTER *Threads* ENVIRONMENT ${tsan})
sanitized(thread platform_threads_test ENVIRONMENT ${tsan})
sanitized(thread platform_audio_test ENVIRONMENT ${tsan})
# The messages between instances (a reader thread a connection), the blocking sockets of the
# workers, the process starts that wait in threads.
sanitized(thread platform_ipc_test ENVIRONMENT ${tsan})
sanitized(thread platform_net_test ENVIRONMENT ${tsan})
sanitized(thread platform_process_test ENVIRONMENT ${tsan})
# The device layer: the capture, playback and driver callbacks against the reader, the writer and
# the opens and closes, and the serial and network transports' threads.
sanitized(thread analyser_audio_device_test ENVIRONMENT ${tsan})
# Two tests are left out, as they keep to the clock: the detector's echoes at a clock forty times
# faster than time, and the window's catch-up over 300 pictures within 20 s; ThreadSanitizer
# slows the programs down more than that allows (the same paths run in the suites' other tests).
set(detector_clocked QvtProgram.DetectsEchoesAndWritesTheFilesAndPicturesTheDataToolReads)
sanitized(thread detector_test FILTER -${detector_clocked} ENVIRONMENT ${tsan})
set(datatool_threads *Threads*:VarigonFtpUpload.*:VarigonCountLive.*:VarigonImageLive.*:VarigonWindow*)
set(datatool_clocked VarigonWindowImages.QvtImageLiveFromTheMenuCatchesUpThenFollowsTheCaptures)
sanitized(thread datatool_test FILTER ${datatool_threads}-${datatool_clocked} ENVIRONMENT ${tsan})

# Rig control and GPS: what radios, their clients and GPS receivers send is read by serial and
# network workers while the GUI thread asks.
sanitized(thread analyser_receivers_rig_test ENVIRONMENT ${tsan})
sanitized(thread analyser_receivers_gps_test FILTER GpsDecoderTest.ReadersNeverMixTwoFixes
          ENVIRONMENT ${tsan})
# The GPS window opens and closes the GPS port's worker and empties the live NMEA ring.
sanitized(thread analyser_receivers_gps_window_test ENVIRONMENT ${tsan})
# The calibrators: the sound thread feeds both calibrators while their window reads them and asks
# for reinits.
sanitized(thread analyser_receivers_calibration_test FILTER CalibratedEngine.* ENVIRONMENT ${tsan})
sanitized(thread analyser_receivers_calibration_window_test FILTER *Threads* ENVIRONMENT ${tsan})
# The SDR receivers: link, FIFO and Perseus workers beside the sound thread's reader and the GUI
# thread's setters.
sanitized(thread analyser_receivers_sdr_test
          FILTER Sdr14Link.*:Sdr14Samples.*:ReceiverThreads.*:Receivers.*:PerseusCtrl.*
          ENVIRONMENT ${tsan})
# The libftdi1 link's reader beside the workers and the senders, on the stand-in library.
sanitized(thread analyser_receivers_sdr_ftdi_test ENVIRONMENT ${tsan})

# The digital modes: the sound thread's receive and transmit beside the terminals' timers and the
# tuning scope's hand-over.
sanitized(thread analyser_digimodes_test FILTER *Threads* ENVIRONMENT ${tsan})
sanitized(thread analyser_digimodes_windows_test FILTER TerminalWindow.*:TuningScope.*
          ENVIRONMENT ${tsan})
# The input plug-in host: the test plug-in's decoder thread writes the PCM ring that the reader
# takes out.
sanitized(thread analyser_streams_files_test FILTER WphPluginThreads.* ENVIRONMENT ${tsan})
