<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AIAutoReplyPanel</name>
    <message>
        <source>AI 自动回复面板</source>
        <translation>AI auto-reply panel</translation>
    </message>
    <message>
        <source>功能开发中，敬请期待</source>
        <translation>This feature is under development.</translation>
    </message>
</context>
<context>
    <name>ConversationContactCardPanel</name>
    <message>
        <source>名片管理面板</source>
        <translation>Contact card panel</translation>
    </message>
    <message>
        <source>功能开发中，敬请期待</source>
        <translation>This feature is under development.</translation>
    </message>
</context>
<context>
    <name>DashboardScreen</name>
    <message>
        <source>工作台概览</source>
        <translation>Workspace overview</translation>
    </message>
    <message>
        <source>功能开发中，敬请期待</source>
        <translation>This feature is under development.</translation>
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
    <name>StatsScreen</name>
    <message>
        <source>数据统计</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>功能开发中，敬请期待</source>
        <translation>This feature is under development.</translation>
    </message>
</context>
<context>
    <name>TikTokNotificationPanel</name>
    <message>
        <source>通知消息面板</source>
        <translation>Notifications panel</translation>
    </message>
    <message>
        <source>功能开发中，敬请期待</source>
        <translation>This feature is under development.</translation>
    </message>
</context>
<context>
    <name>WorkstationNotificationPanel</name>
    <message>
        <source>内部消息面板</source>
        <translation>Internal notices panel</translation>
    </message>
    <message>
        <source>功能开发中，敬请期待</source>
        <translation>This feature is under development.</translation>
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
</TS>
