# Test builds only: a root certificate made here, at configure time, is embedded beside the
# system's roots so that tests can serve HTTPS on 127.0.0.1 with certificates they issue from
# it (tests/support/test_tls.hpp). Its key stays in the build folder; release builds embed
# the system roots alone.
set(test_tls_dir "${CMAKE_BINARY_DIR}/test-tls")
if(NOT EXISTS "${test_tls_dir}/root.pem")
  file(MAKE_DIRECTORY "${test_tls_dir}")
  execute_process(
    COMMAND openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650
      -subj "/CN=Kelvo test root" -addext "basicConstraints=critical,CA:TRUE"
      -addext "keyUsage=critical,keyCertSign,cRLSign"
      -keyout "${test_tls_dir}/root.key" -out "${test_tls_dir}/root.pem"
    RESULT_VARIABLE openssl_failed OUTPUT_QUIET ERROR_QUIET)
  if(openssl_failed)
    message(FATAL_ERROR "openssl could not make the test root certificate")
  endif()
endif()
file(READ "${SHELL_CA_BUNDLE}" system_roots)
file(READ "${test_tls_dir}/root.pem" test_root)
set(test_bundle "${system_roots}\n${test_root}")
set(old_bundle "")
if(EXISTS "${test_tls_dir}/bundle.pem")
  file(READ "${test_tls_dir}/bundle.pem" old_bundle)
endif()
if(NOT old_bundle STREQUAL test_bundle)
  file(WRITE "${test_tls_dir}/bundle.pem" "${test_bundle}")
endif()
set(SHELL_CA_BUNDLE "${test_tls_dir}/bundle.pem")
set(KELVO_TEST_TLS_DIR "${test_tls_dir}" CACHE INTERNAL "Test root certificate and key")
