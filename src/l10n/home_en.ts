<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ConversationSearchCandidateModel</name>
    <message>
        <source>关注 %1</source>
        <translation>Following %1</translation>
    </message>
    <message>
        <source>作品 %1</source>
        <translation>Posts %1</translation>
    </message>
    <message>
        <source>获赞 %1</source>
        <translation>Likes %1</translation>
    </message>
</context>
<context>
    <name>ConversationSearchCandidateTile</name>
    <message>
        <source>打开中</source>
        <translation>Opening</translation>
    </message>
    <message>
        <source>创建中</source>
        <translation>Creating</translation>
    </message>
    <message>
        <source>继续聊</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>添加会话</source>
        <translation>Add chat</translation>
    </message>
    <message>
        <source>已认证</source>
        <translation>Verified</translation>
    </message>
    <message>
        <source>已有会话</source>
        <translation>Existing chat</translation>
    </message>
    <message>
        <source>可新建会话</source>
        <translation>Ready to add</translation>
    </message>
</context>
<context>
    <name>ConversationSearchPanel</name>
    <message>
        <source>添加会话</source>
        <translation>Add chat</translation>
    </message>
    <message>
        <source>搜索用户名、昵称、关键词或 UID，并以当前 TikTok 账号直接关注用户或创建私信会话。</source>
        <translation>Search by username, nickname, keywords, or UID and follow the user or create a DM chat with the current TikTok account.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>将以当前账号发起</source>
        <translation>Send from current account</translation>
    </message>
    <message>
        <source>搜索用户名、昵称、关键词或 UID</source>
        <translation>Search username, nickname, keywords, or UID</translation>
    </message>
    <message>
        <source>清空搜索</source>
        <translation>Clear search</translation>
    </message>
    <message>
        <source>搜索中</source>
        <translation>Searching</translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>搜索失败</source>
        <translation>Search failed</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>未找到匹配用户</source>
        <translation>No matching users</translation>
    </message>
    <message>
        <source>可以尝试更换关键词，或输入完整的 UID 进行精确搜索。</source>
        <translation>Try another keyword or search with a full UID.</translation>
    </message>
    <message>
        <source>输入关键词开始搜索</source>
        <translation>Start with a search</translation>
    </message>
    <message>
        <source>支持用户名、昵称、关键词和纯数字 UID，搜索后即可直接创建会话。</source>
        <translation>Search by username, nickname, keywords, or numeric UID and create a chat directly.</translation>
    </message>
    <message>
        <source>继续上滑加载更多</source>
        <translation>Scroll for more</translation>
    </message>
</context>
<context>
    <name>ConversationSearchPanelState</name>
    <message>
        <source>未配置 TikTok ID</source>
        <translation>TikTok ID not configured</translation>
    </message>
    <message>
        <source>关注用户失败：%1</source>
        <translation>Failed to follow the user: %1</translation>
    </message>
    <message>
        <source>私信会话创建成功，已为你打开聊天窗口</source>
        <translation>DM conversation created successfully and opened for you.</translation>
    </message>
    <message>
        <source>打开会话失败：%1</source>
        <translation>Failed to open the conversation: %1</translation>
    </message>
</context>
<context>
    <name>HomeConnectionGuard</name>
    <message>
        <source>登录已失效，请重新登录</source>
        <translation>Your session has ended. Please sign in again.</translation>
    </message>
    <message>
        <source>重试连接失败，请稍后重试</source>
        <translation>Retry connection failed. Please try again later.</translation>
    </message>
    <message>
        <source>连接已恢复</source>
        <translation>Connection restored</translation>
    </message>
    <message>
        <source>正在等待服务端完全恢复，请稍后再试</source>
        <translation>Waiting for the server to fully recover. Please try again shortly.</translation>
    </message>
</context>
<context>
    <name>HomeScreenState</name>
    <message>
        <source>当前客服账号没有查看统计数据权限</source>
        <translation>The current CS account does not have permission to view statistics.</translation>
    </message>
    <message>
        <source>当前客服账号没有查看消息权限</source>
        <translation>The current CS account does not have permission to view messages.</translation>
    </message>
    <message>
        <source>当前客服账号没有使用翻译权限</source>
        <translation>The current CS account does not have translation access.</translation>
    </message>
    <message>
        <source>当前客服账号没有使用自动回复权限</source>
        <translation>The current CS account does not have auto-reply access.</translation>
    </message>
    <message>
        <source>当前账号未开通翻译权限，设置中会隐藏翻译相关能力</source>
        <translation>This account does not have translation access. Translation-related settings will be hidden.</translation>
    </message>
</context>
<context>
    <name>HomeShell</name>
    <message>
        <source>暂无消息查看权限</source>
        <translation>No permission to view messages</translation>
    </message>
    <message>
        <source>请联系管理员开启 can_view_messages 权限</source>
        <translation>Contact an administrator to enable can_view_messages.</translation>
    </message>
    <message>
        <source>暂无统计权限</source>
        <translation>No permission to view statistics</translation>
    </message>
    <message>
        <source>请联系管理员开启 can_view_statistics 权限</source>
        <translation>Contact an administrator to enable can_view_statistics.</translation>
    </message>
    <message>
        <source>应用：%1
实时通道：%2</source>
        <translation>App: %1
Transport: %2</translation>
    </message>
</context>
<context>
    <name>NavigationRail</name>
    <message>
        <source>深色模式</source>
        <translation>Dark mode</translation>
    </message>
    <message>
        <source>浅色模式</source>
        <translation>Light mode</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>语言：%1</source>
        <translation>Language: %1</translation>
    </message>
    <message>
        <source>主题：%1</source>
        <translation>Theme: %1</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>首页</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>数据统计</source>
        <translation>Statistics</translation>
    </message>
</context>
<context>
    <name>QuickReplyCard</name>
    <message>
        <source>已停用</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>使用 %1 次</source>
        <translation>Used %1 times</translation>
    </message>
    <message>
        <source>发送中</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>发</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>更多操作</source>
        <translation>More actions</translation>
    </message>
</context>
<context>
    <name>QuickReplyEditorCard</name>
    <message>
        <source>编辑快捷回复</source>
        <translation>Edit quick reply</translation>
    </message>
    <message>
        <source>新建快捷回复</source>
        <translation>New quick reply</translation>
    </message>
    <message>
        <source>收起</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>标题</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>内容</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>分类</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>排序</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>保存修改</source>
        <translation>Save changes</translation>
    </message>
    <message>
        <source>创建</source>
        <translation>Create</translation>
    </message>
</context>
<context>
    <name>QuickReplyPanel</name>
    <message>
        <source>刷新快捷回复</source>
        <translation>Refresh quick replies</translation>
    </message>
    <message>
        <source>可用</source>
        <translation>Available</translation>
    </message>
    <message>
        <source>筛选</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>当前筛选</source>
        <translation>Filtered</translation>
    </message>
    <message>
        <source>搜索标题或内容</source>
        <translation>Search title or content</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>更多</source>
        <translation>More</translation>
    </message>
    <message>
        <source>更多分类</source>
        <translation>More categories</translation>
    </message>
    <message>
        <source>新增</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>新增模板</source>
        <translation>New template</translation>
    </message>
    <message>
        <source>启用</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>批量启用</source>
        <translation>Enable selected</translation>
    </message>
    <message>
        <source>停用</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>批量停用</source>
        <translation>Disable selected</translation>
    </message>
    <message>
        <source>可编辑、删除、批量启停</source>
        <translation>Edit, delete, or batch enable and disable.</translation>
    </message>
    <message>
        <source>已选择 %1 条</source>
        <translation>%1 selected</translation>
    </message>
    <message>
        <source>当前账号可发送快捷回复，管理权限已关闭</source>
        <translation>This account can send quick replies, but management is disabled.</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除快捷回复</source>
        <translation>Delete quick reply</translation>
    </message>
    <message>
        <source>确定删除「%1」？删除后无法恢复。</source>
        <translation>Delete &quot;%1&quot;? This cannot be undone.</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>选择分类</source>
        <translation>Choose category</translation>
    </message>
    <message>
        <source>最近使用</source>
        <translation>Recent</translation>
    </message>
</context>
<context>
    <name>QuickReplyPanelState</name>
    <message>
        <source>会话可发送</source>
        <translation>Ready to send</translation>
    </message>
    <message>
        <source>未选择会话</source>
        <translation>No conversation selected</translation>
    </message>
    <message>
        <source>未进入聊天</source>
        <translation>Not in chat view</translation>
    </message>
    <message>
        <source>管理与发送权限可用</source>
        <translation>Manage and send permissions are available</translation>
    </message>
    <message>
        <source>仅可发送，管理已关闭</source>
        <translation>Send only, management disabled</translation>
    </message>
    <message>
        <source>暂无快捷回复</source>
        <translation>No quick replies yet.</translation>
    </message>
    <message>
        <source>没有匹配的快捷回复</source>
        <translation>No quick replies match the search.</translation>
    </message>
    <message>
        <source>更新快捷回复成功</source>
        <translation>Quick reply updated.</translation>
    </message>
    <message>
        <source>创建快捷回复成功</source>
        <translation>Quick reply created.</translation>
    </message>
    <message>
        <source>删除快捷回复成功</source>
        <translation>Quick reply deleted.</translation>
    </message>
    <message>
        <source>批量启用成功</source>
        <translation>Selected quick replies enabled.</translation>
    </message>
    <message>
        <source>批量停用成功</source>
        <translation>Selected quick replies disabled.</translation>
    </message>
    <message>
        <source>当前客服账号没有发送消息权限，无法发送快捷回复</source>
        <translation>The current CS account cannot send messages, so quick replies are unavailable.</translation>
    </message>
    <message>
        <source>请先进入聊天界面并打开会话对话，再发送快捷回复</source>
        <translation>Open the chat view and conversation before sending a quick reply.</translation>
    </message>
    <message>
        <source>请先打开会话对话，再发送快捷回复</source>
        <translation>Open a conversation before sending a quick reply.</translation>
    </message>
    <message>
        <source>当前会话缺少账号信息，暂无法发送</source>
        <translation>Account information is missing for the current conversation, so sending is unavailable.</translation>
    </message>
    <message>
        <source>翻译失败，已阻止中文原文直发：%1</source>
        <translation>Translation failed, so sending the original Chinese text was blocked: %1</translation>
    </message>
    <message>
        <source>翻译失败，已回退原文发送：%1</source>
        <translation>Translation failed. Sent the original text instead: %1</translation>
    </message>
    <message>
        <source>翻译失败，已回退原文发送：%1（%2）</source>
        <translation>Translation failed. Sent the original text instead: %1 (%2)</translation>
    </message>
    <message>
        <source>已发送译文（Google 兜底）：%1</source>
        <translation>Translated message sent (Google fallback): %1</translation>
    </message>
    <message>
        <source>已发送译文：%1</source>
        <translation>Translated message sent: %1</translation>
    </message>
    <message>
        <source>已发送：%1</source>
        <translation>Sent: %1</translation>
    </message>
    <message>
        <source>消息已提交，等待 TikTok 确认，请勿重复发送</source>
        <translation>Submitted. Waiting for TikTok confirmation; do not resend.</translation>
    </message>
    <message>
        <source>发送失败：%1</source>
        <translation>Failed to send: %1</translation>
    </message>
    <message>
        <source>发送结果待确认，请刷新会话核对，不要重复发送</source>
        <translation>Delivery is unconfirmed. Refresh the conversation; do not resend.</translation>
    </message>
</context>
<context>
    <name>RelationshipQuickActionButton</name>
    <message>
        <source>打开中</source>
        <translation>Opening</translation>
    </message>
    <message>
        <source>创建中</source>
        <translation>Creating</translation>
    </message>
    <message>
        <source>继续聊</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>私信</source>
        <translation>DM</translation>
    </message>
</context>
<context>
    <name>RelationshipSection</name>
    <message>
        <source>最近会话</source>
        <translation>Recent chats</translation>
    </message>
    <message>
        <source>粉丝</source>
        <translation>Followers</translation>
    </message>
    <message>
        <source>已关注</source>
        <translation>Following</translation>
    </message>
    <message>
        <source>互关</source>
        <translation>Mutuals</translation>
    </message>
    <message>
        <source>访客</source>
        <translation>Visitors</translation>
    </message>
    <message>
        <source>清空搜索</source>
        <translation>Clear search</translation>
    </message>
    <message>
        <source>访客已读</source>
        <translation>Mark visitors read</translation>
    </message>
    <message>
        <source>继续上滑加载更多</source>
        <translation>Scroll up for more</translation>
    </message>
</context>
<context>
    <name>RelationshipSectionState</name>
    <message>
        <source>当前账号暂无最近会话</source>
        <translation>No recent chats for this account</translation>
    </message>
    <message>
        <source>未找到匹配会话</source>
        <translation>No matching chats found</translation>
    </message>
    <message>
        <source>关系数据加载失败</source>
        <translation>Relationship data failed to load</translation>
    </message>
    <message>
        <source>暂无关系数据</source>
        <translation>No relationship data</translation>
    </message>
    <message>
        <source>新消息到达后，这里会按最近活跃顺序展示联系人。</source>
        <translation>Contacts will appear here in recent activity order once new messages arrive.</translation>
    </message>
    <message>
        <source>请尝试更换关键词，或清空搜索后查看全部最近会话。</source>
        <translation>Try a different keyword or clear the search to review all recent chats.</translation>
    </message>
    <message>
        <source>请稍后重试，或切换账号后重新加载。</source>
        <translation>Try again later or switch accounts and reload.</translation>
    </message>
    <message>
        <source>当前分类下没有命中数据，或请尝试切换分类和搜索条件。</source>
        <translation>No data matched this category. Try another category or search filter.</translation>
    </message>
    <message>
        <source>标记访客已读失败：%1</source>
        <translation>Failed to mark visitors read: %1</translation>
    </message>
    <message>
        <source>私信会话创建成功，已为你打开聊天窗口</source>
        <translation>DM conversation created successfully and opened for you.</translation>
    </message>
    <message>
        <source>打开会话失败：%1</source>
        <translation>Failed to open conversation: %1</translation>
    </message>
</context>
<context>
    <name>RightFunctionStrip</name>
    <message>
        <source>名片</source>
        <translation>Card</translation>
    </message>
    <message>
        <source>翻译</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>当前客服账号没有使用翻译权限</source>
        <translation>The current CS account has no translation access.</translation>
    </message>
    <message>
        <source>回复</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>当前客服账号没有使用自动回复权限</source>
        <translation>The current CS account has no auto-reply access.</translation>
    </message>
    <message>
        <source>关注</source>
        <translation>Follow</translation>
    </message>
    <message>
        <source>通知</source>
        <translation>Alerts</translation>
    </message>
    <message>
        <source>内部</source>
        <translation>Inbox</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>功能开发中，暂不可用</source>
        <translation>This feature is not available yet.</translation>
    </message>
    <message>
        <source>群发</source>
        <translation>Broadcast</translation>
    </message>
</context>
<context>
    <name>RightPanel</name>
    <message>
        <source>名片管理</source>
        <translation>Contact card</translation>
    </message>
    <message>
        <source>翻译设置</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>快捷回复</source>
        <translation>Quick replies</translation>
    </message>
    <message>
        <source>AI 自动回复</source>
        <translation>AI auto-reply</translation>
    </message>
    <message>
        <source>自动关注</source>
        <translation>Auto-follow</translation>
    </message>
    <message>
        <source>通知消息</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>内部消息</source>
        <translation>Internal notices</translation>
    </message>
    <message>
        <source>关闭面板</source>
        <translation>Close panel</translation>
    </message>
    <message>
        <source>暂无翻译权限</source>
        <translation>No translation access</translation>
    </message>
    <message>
        <source>请联系管理员开启 can_use_translation 权限后再使用翻译设置。</source>
        <translation>Contact an administrator to enable can_use_translation before using translation settings.</translation>
    </message>
    <message>
        <source>暂无自动回复权限</source>
        <translation>No auto-reply access</translation>
    </message>
    <message>
        <source>请联系管理员开启 can_use_auto_reply 权限后再使用 AI 自动回复。</source>
        <translation>Contact an administrator to enable can_use_auto_reply before using AI auto-reply.</translation>
    </message>
    <message>
        <source>%1面板</source>
        <translation>%1 panel</translation>
    </message>
    <message>
        <source>功能开发中，敬请期待</source>
        <translation>This feature is under development.</translation>
    </message>
</context>
<context>
    <name>TikTokAccountHeroCard</name>
    <message>
        <source>活跃会话</source>
        <translation>Active chats</translation>
    </message>
    <message>
        <source>待处理未读</source>
        <translation>Pending unread</translation>
    </message>
    <message>
        <source>通知角标</source>
        <translation>Alert badges</translation>
    </message>
    <message>
        <source>添加会话</source>
        <translation>Add chat</translation>
    </message>
    <message>
        <source>刷新会话</source>
        <translation>Refresh conversations</translation>
    </message>
</context>
<context>
    <name>TikTokCompactMiniPanel</name>
    <message>
        <source>收起面板</source>
        <translation>Collapse panel</translation>
    </message>
    <message>
        <source>添加会话</source>
        <translation>Add chat</translation>
    </message>
    <message>
        <source>刷新会话</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>会话</source>
        <translation>Chats</translation>
    </message>
    <message>
        <source>未读</source>
        <translation>Unread</translation>
    </message>
    <message>
        <source>通知</source>
        <translation>Alerts</translation>
    </message>
    <message>
        <source>关系面板</source>
        <translation>Relationship panel</translation>
    </message>
    <message>
        <source>最近 %1</source>
        <translation>Recent %1</translation>
    </message>
    <message>
        <source>粉丝 %1</source>
        <translation>Followers %1</translation>
    </message>
    <message>
        <source>访客 %1</source>
        <translation>Visitors %1</translation>
    </message>
    <message>
        <source>展开</source>
        <translation>Expand</translation>
    </message>
</context>
<context>
    <name>TikTokDialogHost</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TikTokEmptySelection</name>
    <message>
        <source>账号总数 %1</source>
        <translation>Accounts %1</translation>
    </message>
    <message>
        <source>在线账号 %1</source>
        <translation>Online %1</translation>
    </message>
    <message>
        <source>选择一个账号开始处理私信</source>
        <translation>Choose an account to answer its messages</translation>
    </message>
    <message>
        <source>在左侧账号列表中选择一个在线账号，这里会打开它的会话和聊天。</source>
        <translation>Pick an online account in the list on the left to open its conversations and chat here.</translation>
    </message>
    <message>
        <source>未读消息 %1</source>
        <translation>Unread messages %1</translation>
    </message>
</context>
<context>
    <name>TikTokSheetHost</name>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TikTokWorkspace</name>
    <message>
        <source>暂无消息查看权限</source>
        <translation>No permission to view messages</translation>
    </message>
    <message>
        <source>请联系管理员开启 can_view_messages 权限后再使用 TikTok 会话工作区。</source>
        <translation>Contact your administrator to enable can_view_messages before using the TikTok conversation workspace.</translation>
    </message>
</context>
<context>
    <name>TranslationPreview</name>
    <message>
        <source>陈米娅</source>
        <translation>Mia Chen</translation>
    </message>
</context>
<context>
    <name>TranslationSettingsPanel</name>
    <message>
        <source>未配置</source>
        <translation>Not configured</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>设置范围</source>
        <translation>Scope</translation>
    </message>
    <message>
        <source>自动保存</source>
        <translation>Auto save</translation>
    </message>
    <message>
        <source>当前会话</source>
        <translation>Current conversation</translation>
    </message>
    <message>
        <source>全局默认</source>
        <translation>Global default</translation>
    </message>
    <message>
        <source>当前没有打开会话，仅可配置全局默认设置。</source>
        <translation>No conversation is open right now. Only the global default can be configured.</translation>
    </message>
    <message>
        <source>重置当前会话</source>
        <translation>Reset current conversation</translation>
    </message>
    <message>
        <source>接收翻译设置</source>
        <translation>Incoming translation</translation>
    </message>
    <message>
        <source>对客户发来的消息提供单条翻译</source>
        <translation>Translate customer messages inside each message bubble</translation>
    </message>
    <message>
        <source>消息气泡不显示接收翻译入口</source>
        <translation>Hide the incoming translation entry in message bubbles</translation>
    </message>
    <message>
        <source>源语言</source>
        <translation>Source language</translation>
    </message>
    <message>
        <source>目标语言</source>
        <translation>Target language</translation>
    </message>
    <message>
        <source>发送翻译设置</source>
        <translation>Outgoing translation</translation>
    </message>
    <message>
        <source>输入区支持手动翻译和发送前翻译</source>
        <translation>Support manual translation and translate-before-send in the composer</translation>
    </message>
    <message>
        <source>发送消息保持原文工作流</source>
        <translation>Keep the original-text sending workflow</translation>
    </message>
    <message>
        <source>输入语言</source>
        <translation>Input language</translation>
    </message>
    <message>
        <source>发送语言</source>
        <translation>Send language</translation>
    </message>
    <message>
        <source>翻译线路</source>
        <translation>Translation route</translation>
    </message>
    <message>
        <source>其他设置</source>
        <translation>Additional rules</translation>
    </message>
    <message>
        <source>跳过中文翻译</source>
        <translation>Skip Chinese translation</translation>
    </message>
    <message>
        <source>中文消息不再重复翻译，减少无效请求</source>
        <translation>Do not translate Chinese messages again to reduce unnecessary requests</translation>
    </message>
    <message>
        <source>禁止发送中文</source>
        <translation>Block sending Chinese</translation>
    </message>
    <message>
        <source>中文内容翻译失败时阻止直发，降低误发风险</source>
        <translation>If translation fails, block sending the original Chinese text to reduce mistakes</translation>
    </message>
    <message>
        <source>翻译发送消息</source>
        <translation>Translate before sending</translation>
    </message>
    <message>
        <source>点击发送后先翻译，再进入消息发送链路</source>
        <translation>Translate first after tapping send, then continue through the send flow</translation>
    </message>
    <message>
        <source>翻译密钥</source>
        <translation>Translator keys</translation>
    </message>
    <message>
        <source>百度 AppID</source>
        <translation>Baidu AppID</translation>
    </message>
    <message>
        <source>百度密钥</source>
        <translation>Baidu secret key</translation>
    </message>
    <message>
        <source>有道 AppKey</source>
        <translation>Youdao AppKey</translation>
    </message>
    <message>
        <source>有道密钥</source>
        <translation>Youdao app secret</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Shortcuts</translation>
    </message>
    <message>
        <source>翻译并发送</source>
        <translation>Translate and send</translation>
    </message>
    <message>
        <source>只翻译不发送</source>
        <translation>Translate only</translation>
    </message>
    <message>
        <source>密钥保存在系统安全存储中，不会完整显示：新密钥按 Enter 或“保存”后生效，“清除”删除已保存的密钥；AppID 留空保存即删除。</source>
        <translation>Keys stay in secure storage and are never shown in full: a new key applies on Enter or Save, Clear removes it; saving an empty AppID removes it.</translation>
    </message>
</context>
<context>
    <name>TranslationSettingsPanelModel</name>
    <message>
        <source>作为所有会话的默认翻译配置，新会话会自动继承。</source>
        <translation>Used as the default translation configuration for all conversations. New conversations inherit it automatically.</translation>
    </message>
    <message>
        <source>仅对当前会话生效，修改后会覆盖全局默认。</source>
        <translation>Only applies to the current conversation and overrides the global default after changes.</translation>
    </message>
    <message>
        <source>当前会话正在继承全局默认，首次修改后会自动创建独立配置。</source>
        <translation>The current conversation is inheriting the global default. The first change will automatically create an independent override.</translation>
    </message>
    <message>
        <source>已启用会话独立配置</source>
        <translation>Conversation-specific override is enabled</translation>
    </message>
    <message>
        <source>当前继承全局默认配置</source>
        <translation>Currently inheriting the global default</translation>
    </message>
    <message>
        <source>暂无会话</source>
        <translation>No conversations</translation>
    </message>
    <message>
        <source>应用到 %1 个会话</source>
        <translation>Apply to %1 conversations</translation>
    </message>
    <message>
        <source>当前没有打开会话，仅可配置全局默认</source>
        <translation>No conversation is open right now. Only the global default can be configured.</translation>
    </message>
    <message>
        <source>已切换到全局默认</source>
        <translation>Switched to global default</translation>
    </message>
    <message>
        <source>已切换到当前会话</source>
        <translation>Switched to current conversation</translation>
    </message>
    <message>
        <source>接收翻译已启用</source>
        <translation>Incoming translation enabled</translation>
    </message>
    <message>
        <source>接收翻译已关闭</source>
        <translation>Incoming translation disabled</translation>
    </message>
    <message>
        <source>发送翻译已启用</source>
        <translation>Outgoing translation enabled</translation>
    </message>
    <message>
        <source>发送翻译已关闭</source>
        <translation>Outgoing translation disabled</translation>
    </message>
    <message>
        <source>接收翻译线路已更新</source>
        <translation>Incoming translation route updated</translation>
    </message>
    <message>
        <source>发送翻译线路已更新</source>
        <translation>Outgoing translation route updated</translation>
    </message>
    <message>
        <source>全局设置已保存</source>
        <translation>Global settings saved</translation>
    </message>
    <message>
        <source>设置已保存</source>
        <translation>Settings saved</translation>
    </message>
    <message>
        <source>已恢复全局默认</source>
        <translation>Restored global default</translation>
    </message>
    <message>
        <source>当前没有可应用的会话</source>
        <translation>There are no conversations available to apply these settings to.</translation>
    </message>
    <message>
        <source>将当前配置同步到 %1 个已加载会话，并覆盖它们已有的独立设置。</source>
        <translation>Sync the current configuration to %1 loaded conversations and overwrite their existing conversation-specific overrides.</translation>
    </message>
    <message>
        <source>应用到所有会话</source>
        <translation>Apply to all conversations</translation>
    </message>
    <message>
        <source>确认应用</source>
        <translation>Apply now</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>已应用到 %1 个会话</source>
        <translation>Applied to %1 conversations</translation>
    </message>
    <message>
        <source>密钥已保存</source>
        <translation>Key saved</translation>
    </message>
    <message>
        <source>密钥已清除</source>
        <translation>Key cleared</translation>
    </message>
</context>
<context>
    <name>conversation_search</name>
    <message>
        <source>支持用户名、@用户名、昵称、关键词和纯数字 UID</source>
        <translation>Search by username, @username, nickname, keywords, or numeric UID.</translation>
    </message>
    <message>
        <source>请输入至少 5 位数字 UID 后再搜索</source>
        <translation>Enter at least 5 digits of a UID before searching.</translation>
    </message>
    <message>
        <source>请输入至少 2 个字符后再搜索</source>
        <translation>Enter at least 2 characters before searching.</translation>
    </message>
    <message>
        <source>点击搜索按钮或按回车发起搜索，结果会按当前 TikTok 账号的地区与代理上下文检索</source>
        <translation>Click Search or press Enter to search with the current TikTok account region and proxy context.</translation>
    </message>
    <message>
        <source>粉 %1</source>
        <translation>Fans %1</translation>
    </message>
    <message>
        <source>关注中</source>
        <translation>Following...</translation>
    </message>
    <message>
        <source>已关注</source>
        <translation>Following</translation>
    </message>
    <message>
        <source>关注</source>
        <translation>Follow</translation>
    </message>
    <message>
        <source>%1 已处于关注状态</source>
        <translation>%1 is already followed.</translation>
    </message>
    <message>
        <source>已关注 %1</source>
        <translation>Now following %1.</translation>
    </message>
</context>
<context>
    <name>home_rules</name>
    <message>
        <source>账号不存在或已解绑，请刷新账号列表后重试</source>
        <translation>The account does not exist or has been unbound. Refresh the account list and try again.</translation>
    </message>
    <message>
        <source>账号未登录，暂不支持打开聊天面板</source>
        <translation>This account is not signed in and cannot open the chat panel yet.</translation>
    </message>
    <message>
        <source>账号当前离线，请先恢复在线状态</source>
        <translation>The account is offline. Restore it to online first.</translation>
    </message>
    <message>
        <source>账号已过期，请续期后再打开聊天</source>
        <translation>The account has expired. Renew it before opening chat.</translation>
    </message>
    <message>
        <source>账号处于欠费状态，请先处理欠费</source>
        <translation>The account is in arrears. Resolve billing first.</translation>
    </message>
    <message>
        <source>账号已封禁，无法进入聊天</source>
        <translation>The account has been banned and cannot enter chat.</translation>
    </message>
    <message>
        <source>账号状态异常（%1），暂不支持打开聊天</source>
        <translation>The account status is abnormal (%1) and chat cannot be opened yet.</translation>
    </message>
    <message>
        <source>当前账号</source>
        <translation>Current account</translation>
    </message>
    <message>
        <source>%1 当前不可打开聊天面板：%2</source>
        <translation>%1 cannot open the chat panel: %2</translation>
    </message>
    <message>
        <source>名片管理</source>
        <translation>Contact card</translation>
    </message>
    <message>
        <source>翻译设置</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>快捷回复</source>
        <translation>Quick replies</translation>
    </message>
    <message>
        <source>AI 自动回复</source>
        <translation>AI auto-reply</translation>
    </message>
    <message>
        <source>自动关注</source>
        <translation>Auto-follow</translation>
    </message>
    <message>
        <source>通知消息</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>内部消息</source>
        <translation>Internal notices</translation>
    </message>
    <message>
        <source>请先选择一个会话</source>
        <translation>Select a conversation first</translation>
    </message>
    <message>
        <source>内部通知不支持名片</source>
        <translation>Internal notices do not support contact cards</translation>
    </message>
    <message>
        <source>已建档，点击打开名片管理</source>
        <translation>A card already exists. Click to open it.</translation>
    </message>
    <message>
        <source>当前会话尚未创建名片</source>
        <translation>No contact card exists for this conversation yet.</translation>
    </message>
    <message>
        <source>当前客服无查看名片权限</source>
        <translation>The current CS account cannot view contact cards.</translation>
    </message>
    <message>
        <source>正在同步当前会话名片状态</source>
        <translation>Syncing contact card status...</translation>
    </message>
    <message>
        <source>名片状态加载失败，点击可尝试重新打开</source>
        <translation>Failed to load the contact card status. Click to retry.</translation>
    </message>
    <message>
        <source>打开名片管理</source>
        <translation>Open contact card</translation>
    </message>
</context>
<context>
    <name>quick_replies</name>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>未分类</source>
        <translation>Uncategorized</translation>
    </message>
    <message>
        <source>通用</source>
        <translation>General</translation>
    </message>
    <message>
        <source>常用</source>
        <translation>Common</translation>
    </message>
    <message>
        <source>最近</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>内置</source>
        <translation>Built-in</translation>
    </message>
    <message>
        <source>标题不能为空</source>
        <translation>Title cannot be empty.</translation>
    </message>
    <message>
        <source>内容不能为空</source>
        <translation>Content cannot be empty.</translation>
    </message>
    <message>
        <source>标题长度不能超过120个字符</source>
        <translation>Title cannot exceed 120 characters.</translation>
    </message>
    <message>
        <source>内容长度不能超过2000个字符</source>
        <translation>Content cannot exceed 2000 characters.</translation>
    </message>
    <message>
        <source>分类长度不能超过50个字符</source>
        <translation>Category cannot exceed 50 characters.</translation>
    </message>
    <message>
        <source>语言标识长度不能超过20个字符</source>
        <translation>Language code cannot exceed 20 characters.</translation>
    </message>
</context>
<context>
    <name>relationship_rules</name>
    <message>
        <source>最近</source>
        <translation>Recent</translation>
    </message>
    <message>
        <source>粉丝</source>
        <translation>Followers</translation>
    </message>
    <message>
        <source>已关注</source>
        <translation>Following</translation>
    </message>
    <message>
        <source>互关</source>
        <translation>Mutuals</translation>
    </message>
    <message>
        <source>访客</source>
        <translation>Visitors</translation>
    </message>
    <message>
        <source>搜索最近会话昵称 / UID / 消息预览</source>
        <translation>Search recent chat names / UID / previews</translation>
    </message>
    <message>
        <source>搜索昵称 / @ID / UID</source>
        <translation>Search names / @ID / UID</translation>
    </message>
    <message>
        <source>暂无历史消息</source>
        <translation>No message history yet</translation>
    </message>
    <message>
        <source>[图片]</source>
        <translation>[Image]</translation>
    </message>
    <message>
        <source>[视频]</source>
        <translation>[Video]</translation>
    </message>
    <message>
        <source>[语音]</source>
        <translation>[Audio]</translation>
    </message>
    <message>
        <source>[文件]</source>
        <translation>[File]</translation>
    </message>
    <message>
        <source>[表情]</source>
        <translation>[Sticker]</translation>
    </message>
    <message>
        <source>[用户]</source>
        <translation>[User]</translation>
    </message>
    <message>
        <source>[链接]</source>
        <translation>[Link]</translation>
    </message>
    <message>
        <source>[音乐]</source>
        <translation>[Music]</translation>
    </message>
    <message>
        <source>[直播]</source>
        <translation>[LIVE]</translation>
    </message>
    <message>
        <source>[商品]</source>
        <translation>[Product]</translation>
    </message>
    <message>
        <source>[评论]</source>
        <translation>[Comment]</translation>
    </message>
    <message>
        <source>消息已撤回</source>
        <translation>Message recalled</translation>
    </message>
    <message>
        <source>消息不可见</source>
        <translation>Message unavailable</translation>
    </message>
    <message>
        <source>[告警消息]</source>
        <translation>[Warning]</translation>
    </message>
    <message>
        <source>[异常消息]</source>
        <translation>[Error]</translation>
    </message>
    <message>
        <source>[系统成功消息]</source>
        <translation>[System success]</translation>
    </message>
    <message>
        <source>[连接心跳]</source>
        <translation>[Heartbeat]</translation>
    </message>
    <message>
        <source>[暂无可预览内容]</source>
        <translation>[No preview available]</translation>
    </message>
    <message>
        <source>当前关系状态显示对方暂不可直接私信</source>
        <translation>This relationship currently indicates that direct messaging is unavailable.</translation>
    </message>
    <message>
        <source>当前资料缺少 TikTok UID，暂时无法创建私信会话</source>
        <translation>This profile is missing the target TikTok UID, so a DM conversation cannot be created yet.</translation>
    </message>
    <message>
        <source>未检测</source>
        <translation>Unchecked</translation>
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
        <source>粉 %1</source>
        <translation>Fans %1</translation>
    </message>
    <message>
        <source>访客 %1 未读</source>
        <translation>Visitor %1 unread</translation>
    </message>
    <message>
        <source>访客 %1</source>
        <translation>Visitor %1</translation>
    </message>
    <message>
        <source>已有会话</source>
        <translation>Existing chat</translation>
    </message>
    <message>
        <source>会话未读 %1</source>
        <translation>Chat unread %1</translation>
    </message>
    <message>
        <source>未建会话</source>
        <translation>No chat yet</translation>
    </message>
    <message>
        <source>打开中</source>
        <translation>Opening</translation>
    </message>
    <message>
        <source>创建中</source>
        <translation>Creating</translation>
    </message>
    <message>
        <source>继续聊</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>私信</source>
        <translation>DM</translation>
    </message>
</context>
<context>
    <name>tiktok_workspace</name>
    <message>
        <source>展开账号面板</source>
        <translation>Expand account panel</translation>
    </message>
    <message>
        <source>隐藏账号面板</source>
        <translation>Hide account panel</translation>
    </message>
    <message>
        <source>账号面板</source>
        <translation>Account panel</translation>
    </message>
    <message>
        <source>收起面板</source>
        <translation>Collapse panel</translation>
    </message>
    <message>
        <source>未登录</source>
        <translation>Signed out</translation>
    </message>
    <message>
        <source>账号在线</source>
        <translation>Account online</translation>
    </message>
    <message>
        <source>账号离线</source>
        <translation>Account offline</translation>
    </message>
    <message>
        <source>账号过期</source>
        <translation>Account expired</translation>
    </message>
    <message>
        <source>账号欠费</source>
        <translation>Account overdue</translation>
    </message>
    <message>
        <source>账号封禁</source>
        <translation>Account banned</translation>
    </message>
    <message>
        <source>状态异常</source>
        <translation>Status issue</translation>
    </message>
    <message>
        <source>DM 待刷新</source>
        <translation>DM needs refresh</translation>
    </message>
    <message>
        <source>DM 异常</source>
        <translation>DM issue</translation>
    </message>
    <message>
        <source>DM 已连接</source>
        <translation>DM connected</translation>
    </message>
    <message>
        <source>DM 连接中</source>
        <translation>DM connecting</translation>
    </message>
    <message>
        <source>DM 待初始化</source>
        <translation>DM pending init</translation>
    </message>
    <message>
        <source>未配置 TikTok ID</source>
        <translation>TikTok ID not configured</translation>
    </message>
    <message>
        <source>地区未设置</source>
        <translation>Region not set</translation>
    </message>
    <message>
        <source>当前客服账号没有发送消息权限，暂时无法添加会话</source>
        <translation>This support account cannot send messages, so adding conversations is unavailable.</translation>
    </message>
    <message>
        <source>当前客服账号没有添加会话权限，暂时无法使用该入口</source>
        <translation>This support account cannot add conversations from this entry right now.</translation>
    </message>
    <message>
        <source>当前 TikTok 账号未登录，暂时无法添加会话</source>
        <translation>This TikTok account is signed out, so adding conversations is unavailable.</translation>
    </message>
    <message>
        <source>当前 TikTok 账号离线，暂时无法添加会话</source>
        <translation>This TikTok account is offline, so adding conversations is unavailable.</translation>
    </message>
    <message>
        <source>当前 TikTok 账号已过期，暂时无法添加会话</source>
        <translation>This TikTok account has expired, so adding conversations is unavailable.</translation>
    </message>
    <message>
        <source>当前 TikTok 账号欠费，暂时无法添加会话</source>
        <translation>This TikTok account is overdue, so adding conversations is unavailable.</translation>
    </message>
    <message>
        <source>当前 TikTok 账号已封禁，暂时无法添加会话</source>
        <translation>This TikTok account is banned, so adding conversations is unavailable.</translation>
    </message>
    <message>
        <source>当前 TikTok 账号状态异常，暂时无法添加会话</source>
        <translation>This TikTok account is not in a valid state, so adding conversations is unavailable.</translation>
    </message>
</context>
<context>
    <name>translation_panel</name>
    <message>
        <source>已配置</source>
        <translation>Configured</translation>
    </message>
    <message>
        <source>需配置 AppID+密钥</source>
        <translation>AppID and secret required</translation>
    </message>
    <message>
        <source>需配置 AppKey+密钥</source>
        <translation>AppKey and secret required</translation>
    </message>
    <message>
        <source>需配置 API Key</source>
        <translation>API key required</translation>
    </message>
    <message>
        <source>服务端用户 AI</source>
        <translation>Server-side user AI</translation>
    </message>
    <message>
        <source>需可访问 Google</source>
        <translation>Google access required</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>接收: %1</source>
        <translation>Incoming: %1</translation>
    </message>
    <message>
        <source>接收目标: %1</source>
        <translation>Incoming target: %1</translation>
    </message>
    <message>
        <source>发送: %1</source>
        <translation>Outgoing: %1</translation>
    </message>
    <message>
        <source>发送目标: %1</source>
        <translation>Outgoing target: %1</translation>
    </message>
    <message>
        <source>中文保护: %1</source>
        <translation>Chinese protection: %1</translation>
    </message>
    <message>
        <source>开启</source>
        <translation>On</translation>
    </message>
</context>
</TS>
