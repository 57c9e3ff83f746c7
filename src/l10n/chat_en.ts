<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ChatGuardBanner</name>
    <message>
        <source>刷新线路1授权</source>
        <translation>Refresh Line 1 authorization</translation>
    </message>
    <message>
        <source>刷新私信连接</source>
        <translation>Refresh DM connection</translation>
    </message>
    <message>
        <source>重试线路1连接</source>
        <translation>Retry Line 1 connection</translation>
    </message>
    <message>
        <source>重试连接</source>
        <translation>Retry connection</translation>
    </message>
</context>
<context>
    <name>ChatPane</name>
    <message>
        <source>暂无聊天记录</source>
        <translation>No chat history yet</translation>
    </message>
    <message>
        <source>发送权限未开启</source>
        <translation>Send permission is disabled</translation>
    </message>
    <message>
        <source>当前客服账号没有发送消息权限，请联系管理员在客服账号权限配置中开启。</source>
        <translation>This support account cannot send messages. Ask an administrator to enable the permission in customer service account settings.</translation>
    </message>
    <message>
        <source>该用户已注销</source>
        <translation>This user is deactivated</translation>
    </message>
    <message>
        <source>翻译线路暂时无法连接，译文稍后可在消息上重试</source>
        <translation>The translation line cannot be reached; retry on a message later</translation>
    </message>
    <message>
        <source>翻译设置</source>
        <translation>Translation settings</translation>
    </message>
</context>
<context>
    <name>ChatPaneHeader</name>
    <message>
        <source>已注销</source>
        <translation>Deactivated</translation>
    </message>
    <message>
        <source>翻译设置</source>
        <translation>Translation settings</translation>
    </message>
    <message>
        <source>会话资料</source>
        <translation>Conversation profile</translation>
    </message>
    <message>
        <source>更多操作</source>
        <translation>More actions</translation>
    </message>
</context>
<context>
    <name>ChatPaneState</name>
    <message>
        <source>当前客服账号没有发送消息权限</source>
        <translation>This support account does not have permission to send messages</translation>
    </message>
    <message>
        <source>DM 当前未连接，请先刷新私信连接或重试连接</source>
        <translation>DM is currently disconnected. Refresh the DM connection or retry first.</translation>
    </message>
    <message>
        <source>用户标识</source>
        <translation>User handle</translation>
    </message>
    <message>
        <source>用户 UID</source>
        <translation>User UID</translation>
    </message>
    <message>
        <source>账号信息缺失，无法重试连接</source>
        <translation>Account information is missing. Unable to retry the connection.</translation>
    </message>
    <message>
        <source>正在重试私信连接…</source>
        <translation>Retrying DM connection…</translation>
    </message>
    <message>
        <source>重试连接失败</source>
        <translation>Failed to retry the connection</translation>
    </message>
    <message>
        <source>已发起重试连接</source>
        <translation>Reconnect requested</translation>
    </message>
    <message>
        <source>请稍候状态刷新</source>
        <translation>Please wait for the status to refresh.</translation>
    </message>
    <message>
        <source>账号信息缺失，无法刷新私信连接</source>
        <translation>Account information is missing. Unable to refresh the DM connection.</translation>
    </message>
    <message>
        <source>正在刷新私信连接…</source>
        <translation>Refreshing DM connection…</translation>
    </message>
    <message>
        <source>系统正在更新私信连接授权并自动重连。</source>
        <translation>Updating the DM authorization and reconnecting automatically.</translation>
    </message>
    <message>
        <source>刷新私信连接失败</source>
        <translation>Failed to refresh the DM connection</translation>
    </message>
    <message>
        <source>已开始刷新私信连接</source>
        <translation>DM connection refresh started</translation>
    </message>
    <message>
        <source>连接建立后将自动恢复发送</source>
        <translation>Sending will resume automatically after reconnection.</translation>
    </message>
</context>
<context>
    <name>ChatWorkspace</name>
    <message>
        <source>暂无消息查看权限</source>
        <translation>No permission to view messages</translation>
    </message>
    <message>
        <source>当前客服账号没有查看会话和消息的权限，请联系管理员开启 can_view_messages。</source>
        <translation>This customer service account cannot view conversations or messages. Ask an administrator to enable can_view_messages.</translation>
    </message>
    <message>
        <source>请选择左侧账号开始会话</source>
        <translation>Select an account on the left to start</translation>
    </message>
    <message>
        <source>已为新版客服工作台准备好账号维度会话和聊天工作区。</source>
        <translation>The new customer workstation is ready with account-based conversations and chat workspaces.</translation>
    </message>
    <message>
        <source>展开会话列表</source>
        <translation>Expand conversation list</translation>
    </message>
    <message>
        <source>折叠会话列表</source>
        <translation>Collapse conversation list</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>ChatWorkspaceRules</name>
    <message>
        <source>昨天 %1</source>
        <translation>Yesterday %1</translation>
    </message>
    <message>
        <source>今天</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>昨天</source>
        <translation>Yesterday</translation>
    </message>
    <message>
        <source>%1 粉</source>
        <translation>%1 followers</translation>
    </message>
    <message>
        <source>账号已注销</source>
        <translation>User deactivated</translation>
    </message>
    <message>
        <source>最近活跃 %1</source>
        <translation>Active %1</translation>
    </message>
    <message>
        <source>刷新资料</source>
        <translation>Refresh profile</translation>
    </message>
    <message>
        <source>复制用户标识</source>
        <translation>Copy handle</translation>
    </message>
    <message>
        <source>复制用户 UID</source>
        <translation>Copy user UID</translation>
    </message>
    <message>
        <source>举报会话</source>
        <translation>Report conversation</translation>
    </message>
    <message>
        <source>删除会话</source>
        <translation>Delete conversation</translation>
    </message>
    <message>
        <source>仅删除当前账号视图</source>
        <translation>This account’s view only</translation>
    </message>
    <message>
        <source>以下为首次未读消息</source>
        <translation>First unread messages below</translation>
    </message>
    <message>
        <source>%1 条未读消息</source>
        <translation>%1 unread messages</translation>
    </message>
    <message>
        <source>回到底部</source>
        <translation>Jump to latest</translation>
    </message>
    <message>
        <source>当前账号暂无会话</source>
        <translation>No conversations for the current account</translation>
    </message>
    <message>
        <source>请选择一个会话</source>
        <translation>Select a conversation</translation>
    </message>
    <message>
        <source>左侧会话列表支持快速切换和未读聚焦。</source>
        <translation>Use the conversation list on the left to switch quickly and focus unread items.</translation>
    </message>
    <message>
        <source>线路1已就绪，可等待新消息。</source>
        <translation>Line 1 is ready. Waiting for new messages.</translation>
    </message>
    <message>
        <source>线路1未连接，请重试连接或刷新线路1授权。</source>
        <translation>Line 1 is not connected. Retry the connection or refresh the authorization.</translation>
    </message>
    <message>
        <source>DM 待初始化，请先刷新私信连接或重试连接。</source>
        <translation>DM initialization is pending. Refresh or retry the DM connection first.</translation>
    </message>
    <message>
        <source>DM 正在连接中，请稍候会话同步。</source>
        <translation>DM is connecting. Please wait for conversations to sync.</translation>
    </message>
    <message>
        <source>DM 已连接，可等待新消息。</source>
        <translation>DM is connected. Waiting for new messages.</translation>
    </message>
    <message>
        <source>可等待新消息，或先完成 DM 连接初始化。</source>
        <translation>You can wait for new messages, or finish DM initialization first.</translation>
    </message>
    <message>
        <source>DM 待初始化，当前无法同步历史消息，请先刷新私信连接或重试连接。</source>
        <translation>DM initialization is pending, so history cannot sync yet. Refresh or retry the DM connection first.</translation>
    </message>
    <message>
        <source>DM 正在连接中，历史消息可能稍后同步。</source>
        <translation>DM is connecting. Conversation history may sync shortly.</translation>
    </message>
    <message>
        <source>当前会话暂无本地历史消息，且系统策略已关闭外部 API 聊天记录补拉。</source>
        <translation>No local history is available for this conversation, and external API fallback is disabled by system policy.</translation>
    </message>
    <message>
        <source>可以先发送一条消息开启会话。</source>
        <translation>Send a message to start the conversation.</translation>
    </message>
    <message>
        <source>当前会话暂无可展示消息；已命中账号级兜底缓存 %1 条消息。</source>
        <translation>No messages are available for this conversation yet. Account-level fallback cache returned %1 messages.</translation>
    </message>
    <message>
        <source>当前会话暂无可展示消息；该账号缓存了 %1 条历史消息（覆盖 %2 个会话）。</source>
        <translation>No messages are available for this conversation yet. This account has %1 cached messages across %2 conversations.</translation>
    </message>
    <message>
        <source>正在加载更早消息…</source>
        <translation>Loading earlier messages...</translation>
    </message>
    <message>
        <source>加载更早消息失败，点击重试</source>
        <translation>Failed to load earlier messages. Tap to retry.</translation>
    </message>
    <message>
        <source>继续上滑可加载更早消息</source>
        <translation>Scroll up to load earlier messages</translation>
    </message>
    <message>
        <source>当前未检测到更多历史消息</source>
        <translation>No earlier messages were found</translation>
    </message>
    <message numerus="yes">
        <source>%n 条新消息</source>
        <translation>
            <numerusform>%n new message</numerusform>
            <numerusform>%n new messages</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ChatWorkspaceState</name>
    <message>
        <source>[图片]</source>
        <translation>[Image]</translation>
    </message>
    <message>
        <source>[语音]</source>
        <translation>[Voice]</translation>
    </message>
    <message>
        <source>[视频]</source>
        <translation>[Video]</translation>
    </message>
    <message>
        <source>[消息]</source>
        <translation>[Message]</translation>
    </message>
    <message>
        <source>当前没有可申诉的失败消息，请重新发送以复现内容风控。</source>
        <translation>No appealable failed message was found. Send again to reproduce the content risk.</translation>
    </message>
    <message>
        <source>当前客服账号没有提交申诉的权限</source>
        <translation>The current CS account does not have permission to submit appeals</translation>
    </message>
    <message>
        <source>该消息当前不支持申诉，请刷新会话后重试</source>
        <translation>This message is no longer eligible for an appeal. Refresh and try again.</translation>
    </message>
    <message>
        <source>申诉已提交，平台将进行审核；审核期间请勿重复发送相同内容</source>
        <translation>Appeal submitted. TikTok will review it; do not resend the same content while it is under review.</translation>
    </message>
    <message>
        <source>图片发送失败</source>
        <translation>Failed to send image</translation>
    </message>
    <message>
        <source>图片不能超过 25MB，请压缩或更换图片</source>
        <translation>Image must be smaller than 25MB</translation>
    </message>
    <message>
        <source>无法读取所选图片</source>
        <translation>Unable to read the selected image</translation>
    </message>
    <message>
        <source>正在处理图片…</source>
        <translation>Preparing image…</translation>
    </message>
    <message>
        <source>图片已发送</source>
        <translation>Image sent</translation>
    </message>
    <message>
        <source>语音发送失败</source>
        <translation>Failed to send voice</translation>
    </message>
    <message>
        <source>语音源文件不能超过 10MB</source>
        <translation>Audio source must be under 10MB</translation>
    </message>
    <message>
        <source>无法读取所选语音文件</source>
        <translation>Unable to read the selected audio file</translation>
    </message>
    <message>
        <source>正在处理语音…</source>
        <translation>Processing voice…</translation>
    </message>
    <message>
        <source>语音已发送</source>
        <translation>Voice sent</translation>
    </message>
    <message>
        <source>当前不可发送消息</source>
        <translation>Sending is unavailable right now</translation>
    </message>
    <message>
        <source>录音文件为空，请重新录制</source>
        <translation>Empty recording. Please record again.</translation>
    </message>
    <message>
        <source>请输入公开 TikTok 视频链接或 item_id</source>
        <translation>Please enter a public TikTok video URL or item ID</translation>
    </message>
    <message>
        <source>视频转发失败</source>
        <translation>Failed to share video</translation>
    </message>
    <message>
        <source>视频已转发</source>
        <translation>Video shared</translation>
    </message>
</context>
<context>
    <name>CompactConversationCard</name>
    <message>
        <source>图片</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>暂无消息</source>
        <translation>No messages yet</translation>
    </message>
    <message>
        <source>正在输入…</source>
        <translation>Typing…</translation>
    </message>
</context>
<context>
    <name>CompactConversationLayout</name>
    <message>
        <source>分组</source>
        <translation>Groups</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>未读</source>
        <translation>Unread</translation>
    </message>
    <message>
        <source>我未回复</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>自定义分组</source>
        <translation>Custom groups</translation>
    </message>
    <message>
        <source>新建分组</source>
        <translation>Create group</translation>
    </message>
    <message>
        <source>查看更前会话</source>
        <translation>View earlier conversations</translation>
    </message>
    <message>
        <source>查看更多会话</source>
        <translation>View more conversations</translation>
    </message>
</context>
<context>
    <name>CompactStripRules</name>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>搜索: %1</source>
        <translation>Search: %1</translation>
    </message>
</context>
<context>
    <name>ConversationFilterBar</name>
    <message>
        <source>清空搜索</source>
        <translation>Clear search</translation>
    </message>
</context>
<context>
    <name>ConversationGroupActions</name>
    <message>
        <source>移动会话到分组失败: %1</source>
        <translation>Failed to move the conversation to a group: %1</translation>
    </message>
    <message>
        <source>当前会话不在自定义分组中</source>
        <translation>This conversation is not in a custom group.</translation>
    </message>
    <message>
        <source>移出会话分组失败: %1</source>
        <translation>Failed to remove the conversation from the group: %1</translation>
    </message>
    <message>
        <source>更新分组顺序失败: %1</source>
        <translation>Failed to update the group order: %1</translation>
    </message>
    <message>
        <source>分组顺序已更新</source>
        <translation>Group order updated</translation>
    </message>
    <message>
        <source>更新分组折叠态失败: %1</source>
        <translation>Failed to update the group collapse state: %1</translation>
    </message>
    <message>
        <source>创建分组失败: %1</source>
        <translation>Failed to create the group: %1</translation>
    </message>
    <message>
        <source>分组已创建</source>
        <translation>Group created</translation>
    </message>
    <message>
        <source>删除分组失败: %1</source>
        <translation>Failed to delete the group: %1</translation>
    </message>
    <message>
        <source>分组已删除</source>
        <translation>Group deleted</translation>
    </message>
    <message>
        <source>更新分组失败: %1</source>
        <translation>Failed to update the group: %1</translation>
    </message>
    <message>
        <source>分组已更新</source>
        <translation>Group updated</translation>
    </message>
</context>
<context>
    <name>ConversationGroupEditor</name>
    <message>
        <source>编辑会话分组</source>
        <translation>Edit conversation group</translation>
    </message>
    <message>
        <source>新建会话分组</source>
        <translation>Create conversation group</translation>
    </message>
    <message>
        <source>分组名称</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>例如：高意向客户</source>
        <translation>For example: high-intent leads</translation>
    </message>
    <message>
        <source>分组颜色</source>
        <translation>Group color</translation>
    </message>
    <message>
        <source>删除分组</source>
        <translation>Delete group</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>创建</source>
        <translation>Create</translation>
    </message>
</context>
<context>
    <name>ConversationGroupRow</name>
    <message>
        <source>当前</source>
        <translation>Active</translation>
    </message>
</context>
<context>
    <name>ConversationGroupRules</name>
    <message>
        <source>自定义分组 · 已展开</source>
        <translation>Groups · Expanded</translation>
    </message>
    <message>
        <source>自定义分组 · 已收起</source>
        <translation>Groups · Collapsed</translation>
    </message>
    <message>
        <source>已收起</source>
        <translation>Collapsed</translation>
    </message>
    <message>
        <source>已展开</source>
        <translation>Expanded</translation>
    </message>
    <message>
        <source>当前分组</source>
        <translation>Current group</translation>
    </message>
    <message>
        <source>松开鼠标，将会话移出“%1”</source>
        <translation>Release to remove the conversation from &quot;%1&quot;</translation>
    </message>
    <message>
        <source>不会删除会话，只会取消自定义分组归属</source>
        <translation>This only clears the custom group assignment.</translation>
    </message>
    <message>
        <source>将已分组会话拖到这里，可移出分组</source>
        <translation>Drag a grouped conversation here to remove it from the group</translation>
    </message>
    <message>
        <source>也可右键会话，选择“从当前分组移出”</source>
        <translation>Or right-click the conversation and choose &quot;Remove from current group&quot;.</translation>
    </message>
    <message>
        <source>重命名与改色</source>
        <translation>Rename and recolor</translation>
    </message>
    <message>
        <source>展开分组</source>
        <translation>Expand group</translation>
    </message>
    <message>
        <source>收起分组</source>
        <translation>Collapse group</translation>
    </message>
    <message>
        <source>删除分组</source>
        <translation>Delete group</translation>
    </message>
    <message>
        <source>会话已移动到分组</source>
        <translation>Conversation moved to the group</translation>
    </message>
    <message>
        <source>会话已移动到“%1”</source>
        <translation>Conversation moved to &quot;%1&quot;</translation>
    </message>
    <message>
        <source>会话已从“%1”移出</source>
        <translation>Conversation removed from &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>ConversationGroupSection</name>
    <message>
        <source>暂无自定义分组，点击右上角创建。</source>
        <translation>No custom groups yet. Create one from the top right action.</translation>
    </message>
    <message>
        <source>管理分组</source>
        <translation>Manage group</translation>
    </message>
    <message>
        <source>移出当前选中会话</source>
        <translation>Remove selected conversation</translation>
    </message>
</context>
<context>
    <name>ConversationListActions</name>
    <message>
        <source>会话 ID</source>
        <translation>Conversation ID</translation>
    </message>
    <message>
        <source>用户 UID</source>
        <translation>User UID</translation>
    </message>
    <message>
        <source>用户标识</source>
        <translation>User handle</translation>
    </message>
    <message>
        <source>会话已顶置</source>
        <translation>Conversation pinned</translation>
    </message>
    <message>
        <source>已取消会话顶置</source>
        <translation>Conversation unpinned</translation>
    </message>
    <message>
        <source>切换会话顶置失败: %1</source>
        <translation>Failed to change the conversation pin state: %1</translation>
    </message>
    <message>
        <source>删除这个会话？</source>
        <translation>Delete this conversation?</translation>
    </message>
    <message>
        <source>仅从当前账号的会话列表和聊天记录中移除，对方仍保留原消息，且不会撤回。若之后对方再发新消息，会重新出现新的会话。</source>
        <translation>This removes the conversation from this account’s view only. The other side keeps the messages, and it will not be recalled. A new incoming message will create the conversation again.</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>当前客服账号没有删除会话的权限</source>
        <translation>You do not have permission to delete conversations</translation>
    </message>
    <message>
        <source>删除失败：%1</source>
        <translation>Failed to delete: %1</translation>
    </message>
    <message>
        <source>会话已删除</source>
        <translation>Conversation deleted</translation>
    </message>
</context>
<context>
    <name>ConversationListPane</name>
    <message>
        <source>账号会话</source>
        <translation>Conversations</translation>
    </message>
    <message>
        <source>清空搜索</source>
        <translation>Clear search</translation>
    </message>
    <message>
        <source>新建分组</source>
        <translation>Create group</translation>
    </message>
    <message>
        <source>当前账号暂无会话</source>
        <translation>No conversations for the current account</translation>
    </message>
</context>
<context>
    <name>ConversationListRules</name>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>查看全部会话</source>
        <translation>All conversations</translation>
    </message>
    <message>
        <source>未读</source>
        <translation>Unread</translation>
    </message>
    <message>
        <source>需要优先处理</source>
        <translation>Need attention</translation>
    </message>
    <message>
        <source>未回</source>
        <translation>To reply</translation>
    </message>
    <message>
        <source>最后一条来自对方</source>
        <translation>Last message from customer</translation>
    </message>
    <message>
        <source>互关</source>
        <translation>Mutual</translation>
    </message>
    <message>
        <source>更高关系强度</source>
        <translation>Closer relationship</translation>
    </message>
    <message>
        <source>%1 · 当前已选</source>
        <translation>%1 · selected</translation>
    </message>
    <message>
        <source>搜索会话</source>
        <translation>Search conversations</translation>
    </message>
    <message>
        <source>当前搜索：%1</source>
        <comment>search button and banner</comment>
        <translation>Active search: %1</translation>
    </message>
    <message>
        <source>会话总数：%1</source>
        <translation>Conversations: %1</translation>
    </message>
    <message>
        <source>当前结果：%1</source>
        <translation>Current results: %1</translation>
    </message>
    <message>
        <source>未读消息：%1</source>
        <translation>Unread messages: %1</translation>
    </message>
    <message>
        <source>当前筛选：未读</source>
        <translation>Filter: Unread</translation>
    </message>
    <message>
        <source>当前筛选：我未回复</source>
        <translation>Filter: Pending reply</translation>
    </message>
    <message>
        <source>当前筛选：互关好友</source>
        <translation>Filter: Mutual follow</translation>
    </message>
    <message>
        <source>当前分组：%1</source>
        <translation>Group: %1</translation>
    </message>
    <message>
        <source>当前搜索：%1</source>
        <comment>folded pane&apos;s tooltip</comment>
        <translation>Search: %1</translation>
    </message>
    <message>
        <source>会话筛选</source>
        <translation>Conversation filters</translation>
    </message>
    <message>
        <source>切换系统筛选、自定义分组或快捷操作</source>
        <translation>Switch filters, custom groups, or quick actions</translation>
    </message>
    <message>
        <source>全部会话</source>
        <translation>All conversations</translation>
    </message>
    <message>
        <source>我未回复</source>
        <translation>Pending reply</translation>
    </message>
    <message>
        <source>互关好友</source>
        <translation>Mutual follow</translation>
    </message>
    <message>
        <source>自定义分组</source>
        <translation>Custom groups</translation>
    </message>
    <message>
        <source>快捷操作</source>
        <translation>Quick actions</translation>
    </message>
    <message>
        <source>编辑搜索</source>
        <translation>Edit search</translation>
    </message>
    <message>
        <source>当前：%1</source>
        <translation>Current: %1</translation>
    </message>
    <message>
        <source>清空搜索</source>
        <translation>Clear search</translation>
    </message>
    <message>
        <source>移除当前搜索条件</source>
        <translation>Remove the current search query</translation>
    </message>
    <message>
        <source>按昵称、UID、最近消息搜索</source>
        <translation>Search by name, UID, last message</translation>
    </message>
    <message>
        <source>新建分组</source>
        <translation>Create group</translation>
    </message>
    <message>
        <source>创建客服私有分组</source>
        <translation>Create a private customer service group</translation>
    </message>
    <message>
        <source>打开会话</source>
        <translation>Open conversation</translation>
    </message>
    <message>
        <source>取消顶置</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>顶置会话</source>
        <translation>Pin conversation</translation>
    </message>
    <message>
        <source>标记已读</source>
        <translation>Mark as read</translation>
    </message>
    <message>
        <source>刷新用户资料</source>
        <translation>Refresh profile</translation>
    </message>
    <message>
        <source>移动到分组</source>
        <translation>Move to group</translation>
    </message>
    <message>
        <source>%1 条</source>
        <translation>%1 items</translation>
    </message>
    <message>
        <source>从当前分组移出</source>
        <translation>Remove from current group</translation>
    </message>
    <message>
        <source>复制会话 ID</source>
        <translation>Copy conversation ID</translation>
    </message>
    <message>
        <source>复制用户 UID</source>
        <translation>Copy user UID</translation>
    </message>
    <message>
        <source>复制用户标识</source>
        <translation>Copy user handle</translation>
    </message>
    <message>
        <source>删除会话</source>
        <translation>Delete conversation</translation>
    </message>
    <message>
        <source>仅删除当前账号视图</source>
        <translation>Removes this account’s view only</translation>
    </message>
    <message>
        <source>未命名会话</source>
        <translation>Untitled conversation</translation>
    </message>
    <message>
        <source>会话 ID: %1</source>
        <translation>Conversation ID: %1</translation>
    </message>
    <message>
        <source>未读 %1</source>
        <translation>Unread %1</translation>
    </message>
    <message>
        <source>已顶置</source>
        <translation>Pinned</translation>
    </message>
    <message>
        <source>已注销</source>
        <translation>Deactivated</translation>
    </message>
</context>
<context>
    <name>ConversationPeer</name>
    <message>
        <source>%1 暂无可复制内容</source>
        <translation>There is no copyable content for %1</translation>
    </message>
    <message>
        <source>已复制%1</source>
        <translation>%1 copied</translation>
    </message>
    <message>
        <source>账号信息缺失，无法刷新会话用户资料</source>
        <translation>Account information is missing, so the conversation profile cannot be refreshed</translation>
    </message>
    <message>
        <source>正在刷新会话用户资料...</source>
        <translation>Refreshing conversation user profile...</translation>
    </message>
    <message>
        <source>刷新会话用户信息失败: %1</source>
        <translation>Failed to refresh the conversation user profile: %1</translation>
    </message>
    <message>
        <source>该会话用户已被注销</source>
        <translation>This conversation user is deactivated</translation>
    </message>
    <message>
        <source>会话用户信息已刷新</source>
        <translation>Conversation user profile refreshed</translation>
    </message>
</context>
<context>
    <name>ConversationReportDialog</name>
    <message>
        <source>举报会话</source>
        <translation>Report conversation</translation>
    </message>
    <message>
        <source>跳转 TikTok 官方举报页，由你选择原因并提交。</source>
        <translation>Open TikTok’s official report page to choose a reason and submit.</translation>
    </message>
    <message>
        <source>举报将在 TikTok 官方页面完成。工作台只负责携带当前会话信息打开官方入口，不会代替你提交，也不会显示虚假的“已举报”状态。</source>
        <translation>The report is completed on TikTok’s official page. The workstation only opens the official entry with this conversation context; it does not submit on your behalf or show a fake “reported” state.</translation>
    </message>
    <message>
        <source>正在获取官方举报入口…</source>
        <translation>Getting the official report link…</translation>
    </message>
    <message>
        <source>打开中…</source>
        <translation>Opening…</translation>
    </message>
    <message>
        <source>打开官方举报页</source>
        <translation>Open official page</translation>
    </message>
    <message>
        <source>复制链接</source>
        <translation>Copy link</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>获取官方举报入口失败，请稍后重试</source>
        <translation>Failed to get the official report link.</translation>
    </message>
    <message>
        <source>返回的举报地址不是 TikTok 官方页面，已阻止打开</source>
        <translation>The returned report URL is not an official TikTok page and was blocked.</translation>
    </message>
    <message>
        <source>当前会话</source>
        <translation>Current conversation</translation>
    </message>
    <message>
        <source>举报链接不是官方页面，已阻止打开</source>
        <translation>The report link is not an official page and was blocked.</translation>
    </message>
    <message>
        <source>举报链接无效</source>
        <translation>The report link is invalid.</translation>
    </message>
    <message>
        <source>打开官方举报页失败：%1</source>
        <translation>Failed to open the official report page: %1</translation>
    </message>
    <message>
        <source>无法打开浏览器，请复制链接后在浏览器中打开</source>
        <translation>Could not open a browser. Copy the link and open it manually.</translation>
    </message>
    <message>
        <source>举报链接已复制</source>
        <translation>Report link copied</translation>
    </message>
    <message>
        <source>复制失败，请手动选择链接复制</source>
        <translation>Copy failed. Select the link manually.</translation>
    </message>
</context>
<context>
    <name>ConversationSearchDialog</name>
    <message>
        <source>搜索会话</source>
        <translation>Search conversations</translation>
    </message>
    <message>
        <source>昵称、UID、最近消息</source>
        <translation>Name, UID, last message</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>ConversationTile</name>
    <message>
        <source>已注销</source>
        <translation>Deactivated</translation>
    </message>
    <message>
        <source>正在输入…</source>
        <translation>Typing…</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>暂无消息</source>
        <translation>No messages yet</translation>
    </message>
    <message>
        <source>本地已顶置</source>
        <translation>Pinned locally</translation>
    </message>
</context>
<context>
    <name>ConversationTileRules</name>
    <message>
        <source>当前账号暂无会话</source>
        <translation>No conversations for the current account</translation>
    </message>
    <message>
        <source>线路1已就绪，可等待新消息。</source>
        <translation>Line 1 is ready. Waiting for new messages.</translation>
    </message>
    <message>
        <source>线路1未连接，请重试连接或刷新线路1授权。</source>
        <translation>Line 1 is not connected. Retry the connection or refresh the authorization.</translation>
    </message>
    <message>
        <source>DM 待初始化，请先刷新私信连接或重试连接。</source>
        <translation>DM initialization is pending. Refresh or retry the DM connection first.</translation>
    </message>
    <message>
        <source>DM 正在连接中，请稍候会话同步。</source>
        <translation>DM is connecting. Please wait for conversations to sync.</translation>
    </message>
    <message>
        <source>DM 已连接，可等待新消息。</source>
        <translation>DM is connected. Waiting for new messages.</translation>
    </message>
    <message>
        <source>可等待新消息，或先完成 DM 连接初始化。</source>
        <translation>You can wait for new messages, or finish DM initialization first.</translation>
    </message>
    <message>
        <source>未读</source>
        <translation>Unread</translation>
    </message>
    <message>
        <source>待回复</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>互关</source>
        <translation>Mutual</translation>
    </message>
</context>
<context>
    <name>ConversationUserProfileCard</name>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>暂无会话用户资料，点击刷新尝试拉取。</source>
        <translation>No conversation profile yet. Refresh to fetch it.</translation>
    </message>
    <message>
        <source>粉丝</source>
        <translation>Followers</translation>
    </message>
    <message>
        <source>关注</source>
        <translation>Following</translation>
    </message>
    <message>
        <source>作品</source>
        <translation>Posts</translation>
    </message>
    <message>
        <source>获赞</source>
        <translation>Likes</translation>
    </message>
    <message>
        <source>查看 TikTok 主页</source>
        <translation>View TikTok profile</translation>
    </message>
    <message>
        <source>在浏览器中打开 TikTok 主页</source>
        <translation>Open TikTok profile in browser</translation>
    </message>
    <message>
        <source>暂无该会话用户的 TikTok 用户名，无法打开主页。</source>
        <translation>No TikTok username is available for this conversation user.</translation>
    </message>
</context>
<context>
    <name>ConversationUserProfileCardPresenter</name>
    <message>
        <source>更新于 %1</source>
        <translation>Updated %1</translation>
    </message>
    <message>
        <source>无法打开主页，请手动访问：%1</source>
        <translation>Could not open the profile. Visit manually: %1</translation>
    </message>
</context>
<context>
    <name>DMPermissionDialog</name>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <source>对方私信权限不允许当前关注状态</source>
        <translation>The recipient does not allow a DM from you.</translation>
    </message>
    <message>
        <source>你已关注对方</source>
        <translation>You follow the recipient</translation>
    </message>
    <message>
        <source>对方关注你</source>
        <translation>The recipient follows you</translation>
    </message>
    <message>
        <source>对方允许的私信关系</source>
        <translation>Allowed follow statuses</translation>
    </message>
    <message>
        <source>账号状态</source>
        <translation>Account status</translation>
    </message>
    <message>
        <source>已被 TikTok 封禁</source>
        <translation>Banned by TikTok</translation>
    </message>
    <message>
        <source>账号关系</source>
        <translation>Account relation</translation>
    </message>
    <message>
        <source>对方已屏蔽你</source>
        <translation>Blocked by the recipient</translation>
    </message>
    <message>
        <source>对方账号已被封禁</source>
        <translation>The recipient account is banned</translation>
    </message>
    <message>
        <source>无法发起私信</source>
        <translation>Cannot start a DM</translation>
    </message>
    <message>
        <source>该结果来自本地检测缓存；关注关系变化后可重新发起私信触发复检。</source>
        <translation>This result came from the local cache. Follow the recipient or retry later to re-check.</translation>
    </message>
    <message>
        <source>对方账号已被 TikTok 封禁，无法接收私信。请更换接收人，或等待对方在 TikTok App 内申诉恢复。不要重复点击发送。</source>
        <translation>The recipient is banned by TikTok and cannot receive DMs. Use another recipient, or wait until the ban is lifted through TikTok. Do not keep retrying.</translation>
    </message>
    <message>
        <source>建议先关注/互关对方，或更换一个允许接收私信的账号。不要重复点击发送。</source>
        <translation>Follow or mutually follow the recipient, or use another account that is allowed to send. Do not keep retrying.</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>Got it</translation>
    </message>
</context>
<context>
    <name>DeliveryAppealDialog</name>
    <message>
        <source>申诉提交失败，请稍后重试</source>
        <translation>Failed to submit the appeal.</translation>
    </message>
    <message>
        <source>提交账号限制申诉</source>
        <translation>Appeal account restriction</translation>
    </message>
    <message>
        <source>提交风控申诉</source>
        <translation>Submit risk-control appeal</translation>
    </message>
    <message>
        <source>当前账号被 TikTok 限制收发私信，可针对这条消息提交人工复核。</source>
        <translation>The sending account is restricted by TikTok. You can request a manual review for this message.</translation>
    </message>
    <message>
        <source>该消息被 TikTok 内容风控拦截，可提交人工复核。</source>
        <translation>This message was blocked by TikTok content review. You can request a manual review.</translation>
    </message>
    <message>
        <source>申诉只提交平台复核，不会自动重发消息。审核期间请勿重复发送相同内容，否则可能加重限制。</source>
        <translation>An appeal only requests a review and will not resend the message. Do not resend the same content while it is under review; doing so may worsen restrictions.</translation>
    </message>
    <message>
        <source>被拦截的消息</source>
        <translation>Blocked message</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>提交中…</source>
        <translation>Submitting…</translation>
    </message>
    <message>
        <source>提交申诉</source>
        <translation>Submit appeal</translation>
    </message>
</context>
<context>
    <name>DmConnectionGuard</name>
    <message>
        <source>DM 待初始化</source>
        <translation>DM initialization pending</translation>
    </message>
    <message>
        <source>请先刷新私信连接并发起连接。</source>
        <translation>Refresh the DM connection and start the connection first.</translation>
    </message>
    <message>
        <source>DM 待初始化，请先连接后发送</source>
        <translation>DM is waiting for initialization. Connect before sending.</translation>
    </message>
    <message>
        <source>请先刷新私信连接或重试连接。</source>
        <translation>Refresh the DM connection or retry the connection first.</translation>
    </message>
    <message>
        <source>代理连接异常</source>
        <translation>Proxy connection issue</translation>
    </message>
    <message>
        <source>请先检查代理是否过期，并优先重试连接或刷新私信连接；如需调整代理或直连策略，请联系主管到Ravovod后台修改。</source>
        <translation>Check whether the proxy has expired. Retry or refresh the DM connection first. If the route policy must change, contact your supervisor in Ravovod.</translation>
    </message>
    <message>
        <source>私信连接授权已失效</source>
        <translation>DM authorization expired</translation>
    </message>
    <message>
        <source>请刷新私信连接后再发送消息。</source>
        <translation>Refresh the DM connection before sending more messages.</translation>
    </message>
    <message>
        <source>私信连接授权失效，请先刷新私信连接</source>
        <translation>DM authorization expired. Refresh the DM connection first.</translation>
    </message>
    <message>
        <source>DM 未连接</source>
        <translation>DM disconnected</translation>
    </message>
    <message>
        <source>连接已断开，请重试连接或刷新私信连接。</source>
        <translation>The connection is down. Retry or refresh the DM connection.</translation>
    </message>
    <message>
        <source>DM 未连接，暂不可发送</source>
        <translation>DM is disconnected, sending is unavailable</translation>
    </message>
    <message>
        <source>连接建立中</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>私信连接授权已更新，正在建立 DM 长连接。</source>
        <translation>DM authorization was updated and the long connection is being established.</translation>
    </message>
    <message>
        <source>连接建立中，请稍候…</source>
        <translation>Connection is being established, please wait...</translation>
    </message>
    <message>
        <source>服务端授权采集中</source>
        <translation>Collecting authorization on the server</translation>
    </message>
    <message>
        <source>服务端正在使用账号 Cookie 采集 TikTok DM 授权，请稍候。</source>
        <translation>The server is collecting TikTok DM authorization with the account cookie. Please wait.</translation>
    </message>
    <message>
        <source>私信连接已更新</source>
        <translation>DM authorization updated</translation>
    </message>
    <message>
        <source>私信连接授权已更新，正在自动重连 DM。</source>
        <translation>DM authorization was updated and DM is reconnecting automatically.</translation>
    </message>
    <message>
        <source>托管连接已在运行</source>
        <translation>Managed connection is already running</translation>
    </message>
    <message>
        <source>私信连接状态同步中</source>
        <translation>DM connection state is syncing</translation>
    </message>
    <message>
        <source>正在按客服指令重试连接</source>
        <translation>Retrying the connection by operator request</translation>
    </message>
    <message>
        <source>系统正在自动补齐私信连接</source>
        <translation>The system is restoring the DM connection automatically</translation>
    </message>
    <message>
        <source>私信连接授权已更新</source>
        <translation>DM authorization has been updated</translation>
    </message>
    <message>
        <source>私信连接凭证需要刷新</source>
        <translation>DM credentials need to be refreshed</translation>
    </message>
    <message>
        <source>代理不可用，当前尝试直连</source>
        <translation>Proxy unavailable, trying direct mode</translation>
    </message>
    <message>
        <source>直连仅收到心跳，正在切回账号代理重试</source>
        <translation>Direct mode only received heartbeats. Switching back to the account proxy and retrying.</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <extracomment>The second part leads, the first follows in brackets.</extracomment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>账号已封禁，无法连接 DM</source>
        <translation>This account is banned and cannot connect to DM.</translation>
    </message>
    <message>
        <source>账号已离线，无法连接 DM</source>
        <translation>This account is offline and cannot connect to DM.</translation>
    </message>
    <message>
        <source>账号未激活，无法连接 DM</source>
        <translation>This account is inactive and cannot connect to DM.</translation>
    </message>
    <message>
        <source>账号状态异常，无法连接 DM</source>
        <translation>This account has an abnormal status and cannot connect to DM.</translation>
    </message>
    <message>
        <source>线路1授权已失效</source>
        <translation>Line 1 authorization expired</translation>
    </message>
    <message>
        <source>请刷新线路1授权后再发送消息。</source>
        <translation>Refresh the Line 1 authorization before sending messages.</translation>
    </message>
    <message>
        <source>线路1授权已失效，请先刷新授权</source>
        <translation>Line 1 authorization expired. Refresh it first.</translation>
    </message>
    <message>
        <source>线路1存在重复连接</source>
        <translation>Line 1 has duplicate connections</translation>
    </message>
    <message>
        <source>检测到该账号存在多条代理连接，发送可能不稳定，请联系管理员检查代理配置。</source>
        <translation>Multiple proxy connections were found for this account. Sending may be unstable; please contact the administrator.</translation>
    </message>
    <message>
        <source>线路1连接中</source>
        <translation>Line 1 connecting</translation>
    </message>
    <message>
        <source>商业API正在建立账号连接，请稍候。</source>
        <translation>The commercial API is establishing the account connection. Please wait.</translation>
    </message>
    <message>
        <source>线路1连接中，请稍候…</source>
        <translation>Line 1 is connecting, please wait...</translation>
    </message>
    <message>
        <source>线路1未连接</source>
        <translation>Line 1 disconnected</translation>
    </message>
    <message>
        <source>商业API连接已断开，请重试连接或刷新授权。</source>
        <translation>The commercial API connection is down. Retry the connection or refresh the authorization.</translation>
    </message>
    <message>
        <source>线路1未连接，暂不可发送</source>
        <translation>Line 1 is disconnected, sending is unavailable</translation>
    </message>
    <message>
        <source>线路1连接失败</source>
        <translation>Line 1 connection failed</translation>
    </message>
    <message>
        <source>请检查账号授权与代理出口后重试。</source>
        <translation>Check the account authorization and proxy egress, then retry.</translation>
    </message>
    <message>
        <source>线路1连接失败，暂不可发送</source>
        <translation>Line 1 connection failed, sending is unavailable</translation>
    </message>
    <message>
        <source>线路1暂不可用</source>
        <translation>Line 1 temporarily unavailable</translation>
    </message>
    <message>
        <source>商业API暂不可达，请稍后重试或联系管理员。</source>
        <translation>The commercial API is unreachable. Retry later or contact the administrator.</translation>
    </message>
    <message>
        <source>线路1暂不可用，请稍后重试</source>
        <translation>Line 1 is temporarily unavailable</translation>
    </message>
    <message>
        <source>线路1状态同步中</source>
        <translation>Line 1 status syncing</translation>
    </message>
    <message>
        <source>尚未获取到线路1连接状态，请刷新或重试连接。</source>
        <translation>Connection status is not available yet. Refresh or retry the connection.</translation>
    </message>
    <message>
        <source>当前账号状态异常，已禁止刷新私信连接、重试连接和直连切换。</source>
        <translation>This account is in an abnormal state. Refreshing the DM connection, retrying, and switching to direct mode are disabled.</translation>
    </message>
    <message>
        <source>正在刷新私信连接</source>
        <translation>Refreshing DM connection</translation>
    </message>
    <message>
        <source>请稍候，系统正在更新私信连接授权并自动重连。</source>
        <translation>Please wait while the system updates the DM authorization and reconnects automatically.</translation>
    </message>
    <message>
        <source>代理异常，当前已切换直连</source>
        <translation>Proxy issue detected, switched to direct mode</translation>
    </message>
    <message>
        <source>代理连接失败，请先检查代理是否已过期；如需调整代理或直连策略，请联系主管到Ravovod后台修改。</source>
        <translation>The proxy connection failed. Check whether the proxy has expired first. If the route policy must change, contact your supervisor in Ravovod.</translation>
    </message>
    <message>
        <source>连接状态同步中</source>
        <translation>Syncing connection state</translation>
    </message>
    <message>
        <source>当前状态：%1</source>
        <translation>Current status: %1</translation>
    </message>
</context>
<context>
    <name>ProfileCard</name>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>已注销</source>
        <translation>Deactivated</translation>
    </message>
    <message>
        <source>可私信</source>
        <translation>DM available</translation>
    </message>
    <message>
        <source>私信受限</source>
        <translation>DM restricted</translation>
    </message>
    <message>
        <source>关系待确认</source>
        <translation>Relationship pending</translation>
    </message>
    <message>
        <source>已关注</source>
        <translation>Following</translation>
    </message>
    <message>
        <source>状态未知</source>
        <translation>Unknown status</translation>
    </message>
    <message>
        <source>关注状态：粉丝管理暂无关系记录</source>
        <translation>Relationship source: follower management has no record yet</translation>
    </message>
    <message>
        <source>访客记录来自粉丝管理 · 访问 %1 次 · 最近 %2</source>
        <translation>Visitor record from follower management · %1 visits · Latest %2</translation>
    </message>
    <message>
        <source>%1 · 新访客</source>
        <translation>%1 · New visitor</translation>
    </message>
    <message>
        <source>关注状态来自粉丝管理 · 同步于 %1</source>
        <translation>Relationship source: follower management · Synced at %1</translation>
    </message>
</context>
<context>
    <name>TypingIndicator</name>
    <message>
        <source>对方</source>
        <translation>This customer</translation>
    </message>
    <message>
        <source>%1 正在输入…</source>
        <translation>%1 is typing…</translation>
    </message>
    <message>
        <source>%1 正在输入</source>
        <translation>%1 is typing</translation>
    </message>
</context>
</TS>
