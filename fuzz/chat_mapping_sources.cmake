# The application sources the fuzz targets need (relative to ${SRC}); shared by the
# libFuzzer build (fuzz/CMakeLists.txt) and the replay programs of the test suite
# (tests/CMakeLists.txt), which link these sources alone, so that a source missing here
# fails the normal build.
set(CHAT_MAPPING_SOURCES
  ${SRC}/core/config/app_config.cpp
  ${SRC}/core/json/json.cpp
  ${SRC}/core/json/iso_time.cpp
  ${SRC}/core/json/chat_readers.cpp
  ${SRC}/core/models/message.cpp
  ${SRC}/core/models/message_content.cpp
  ${SRC}/core/models/tiktok_raw_message.cpp
  ${SRC}/core/models/message_merge.cpp
  ${SRC}/core/models/message_mapping.cpp
  ${SRC}/core/models/message_matching.cpp
  ${SRC}/core/models/conversation.cpp
  ${SRC}/core/models/conversation_mapping.cpp
  ${SRC}/core/models/chat_user_profile.cpp
  ${SRC}/core/models/chat_profile_rules.cpp
  ${SRC}/core/utils/avatar_utils.cpp
  ${SRC}/core/utils/media_url.cpp
  ${SRC}/core/utils/logging.cpp)
# The realtime chat event target reads the envelope too.
set(REALTIME_EVENT_SOURCES
  ${CHAT_MAPPING_SOURCES}
  ${SRC}/core/models/ws_message.cpp
  ${SRC}/core/utils/app_exception.cpp)
# The update server's version.json: its reader and the version rules.
set(UPDATE_INFO_SOURCES
  ${SRC}/core/json/json.cpp
  ${SRC}/core/models/update_info.cpp
  ${SRC}/core/utils/update_rules.cpp)
