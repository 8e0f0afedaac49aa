# SPDX-License-Identifier: MIT
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${GENERATOR} ${OUT}/assets ${OUT}/wav RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_assets failed: ${rc}")
endif()
foreach(f assets/dices.png assets/dice_kage.png assets/hakoron.png assets/hakoron-16.png assets/hakoron-24.png
          assets/hand.png wav/1.wav wav/2.wav wav/3.wav)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE}/${f} ${OUT}/${f} RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${f} differs from what tools/make_assets draws; run it and commit the result")
  endif()
endforeach()
