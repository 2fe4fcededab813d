# Writes the header with the SHA-256 digests of the Sapling parameter files this build carries.
# cmake -DPARAMS_DIR=<folder> -DOUTPUT=<header> -P hash_params.cmake
foreach(kind spend output)
  set(file "${PARAMS_DIR}/sapling-${kind}.params")
  if(EXISTS "${file}")
    file(SHA256 "${file}" digest_${kind})
    string(TOLOWER "${digest_${kind}}" digest_${kind})
    file(SIZE "${file}" size_${kind})
  else()
    set(digest_${kind} "")
    set(size_${kind} 0)
  endif()
endforeach()
set(content "// Generated when the program is built: the Sapling parameter files it carries.
#pragma once

namespace sapling::parameters::carried_files {
inline constexpr char kSpendSha256[] = \"${digest_spend}\";
inline constexpr unsigned long long kSpendSize = ${size_spend}ULL;
inline constexpr char kOutputSha256[] = \"${digest_output}\";
inline constexpr unsigned long long kOutputSize = ${size_output}ULL;
}  // namespace sapling::parameters::carried_files
")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
