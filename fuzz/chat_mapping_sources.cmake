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
# The other backend readers: TikTok and workstation notices, contact cards, statistics and the
# dashboard's account rows, AI review runs. The notice texts are translated with no
# translators installed (fuzz/texts_revision.cpp stands for the windows' translations).
set(BACKEND_READER_SOURCES
  ${REALTIME_EVENT_SOURCES}
  ${SRC}/core/models/tiktok_notice.cpp
  ${SRC}/core/models/workstation_notice.cpp
  ${SRC}/core/models/notification_center.cpp
  ${SRC}/core/models/conversation_contact_card.cpp
  ${SRC}/core/json/contact_card_readers.cpp
  ${SRC}/core/models/cs_statistics.cpp
  ${SRC}/core/json/statistics_readers.cpp
  ${SRC}/core/models/account.cpp
  ${SRC}/core/models/ai_auto_reply.cpp
  ${CMAKE_CURRENT_LIST_DIR}/texts_revision.cpp)
# The backend reader targets and their seed corpora (fuzz/<target>_corpus).
set(BACKEND_READER_TARGETS tiktok_notices workstation_notices contact_cards statistics ai_review)
