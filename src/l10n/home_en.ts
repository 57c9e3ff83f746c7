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
</TS>
