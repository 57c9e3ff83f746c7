<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>SettingsAboutTab</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>帮助与反馈</source>
        <translation>Help &amp; feedback</translation>
    </message>
    <message>
        <source>服务条款</source>
        <translation>Terms of service</translation>
    </message>
    <message>
        <source>隐私政策</source>
        <translation>Privacy policy</translation>
    </message>
</context>
<context>
    <name>SettingsAppearanceTab</name>
    <message>
        <source>云端优先偏好</source>
        <translation>Cloud-first preferences</translation>
    </message>
    <message>
        <source>语言和主题以个人信息弹窗中的云端偏好为准。这里的修改只会作为本地兜底缓存保存，后续云端偏好刷新时会再次覆盖可见值。</source>
        <translation>Language and theme follow the profile preferences in the personal info dialog. Changes made here are stored only as local fallback values and may be overwritten the next time cloud preferences are refreshed.</translation>
    </message>
    <message>
        <source>语言偏好</source>
        <translation>Language preference</translation>
    </message>
    <message>
        <source>主题模式</source>
        <translation>Theme mode</translation>
    </message>
    <message>
        <source>浅色</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>开机启动</source>
        <translation>Launch at startup</translation>
    </message>
    <message>
        <source>系统启动后自动运行应用</source>
        <translation>Run the app automatically after system startup</translation>
    </message>
    <message>
        <source>关闭行为</source>
        <translation>Close behavior</translation>
    </message>
    <message>
        <source>最小化到托盘</source>
        <translation>Minimize to tray</translation>
    </message>
    <message>
        <source>退出应用</source>
        <translation>Exit app</translation>
    </message>
    <message>
        <source>会话列表显示</source>
        <translation>Session list display</translation>
    </message>
    <message>
        <source>预设方案</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>最小化显示</source>
        <translation>Minimal display</translation>
    </message>
    <message>
        <source>显示选项</source>
        <translation>Display options</translation>
    </message>
</context>
<context>
    <name>SettingsBottomSheet</name>
    <message>
        <source>系统设置</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>版本 %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>外观</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>通知</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>代理</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>翻译</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>恢复默认显示项</source>
        <translation>Reset default display items</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
</context>
<context>
    <name>SettingsLinks</name>
    <message>
        <source>打开失败，请手动访问：%1</source>
        <translation>Open failed. Visit manually: %1</translation>
    </message>
</context>
<context>
    <name>SettingsNotificationTab</name>
    <message>
        <source>通知来源说明</source>
        <translation>Notification source</translation>
    </message>
    <message>
        <source>通知提示音采用云端优先。这里的修改只更新本地兜底缓存，个人信息中的云端值在下次刷新后仍会覆盖本地显示。</source>
        <translation>Notification sound is cloud-first. Editing it here updates only the local fallback cache, and the cloud value from personal info will win after the next refresh.</translation>
    </message>
    <message>
        <source>权限与状态</source>
        <translation>Permission &amp; status</translation>
    </message>
    <message>
        <source>开启后新消息与系统公告会通过系统通知中心提醒你。</source>
        <translation>When enabled, new messages and system announcements will notify you through the system center.</translation>
    </message>
    <message>
        <source>当前已关闭通知推送，系统不会弹出任何通知。</source>
        <translation>Notifications are disabled, so the system will not show any alerts.</translation>
    </message>
    <message>
        <source>当前窗口是多开子工作台。为避免重复提醒，系统通知、任务栏角标和托盘提醒只由主窗口负责；这里的设置会保存到当前窗口，但测试通知请回主窗口验证。</source>
        <translation>This window is a secondary workspace. To avoid duplicate alerts, system notifications, taskbar badges, and tray alerts are handled only by the main window. Settings saved here still apply to this window, but please return to the main window to validate test notifications.</translation>
    </message>
    <message>
        <source>测试通知</source>
        <translation>Test notification</translation>
    </message>
    <message>
        <source>启用通知</source>
        <translation>Enable notifications</translation>
    </message>
    <message>
        <source>新消息与系统提醒将正常推送</source>
        <translation>New messages and system alerts will be delivered normally</translation>
    </message>
    <message>
        <source>已关闭通知推送</source>
        <translation>Notifications are turned off</translation>
    </message>
    <message>
        <source>通知声音</source>
        <translation>Notification sound</translation>
    </message>
    <message>
        <source>收到通知时播放提示音</source>
        <translation>Play a sound when notifications arrive</translation>
    </message>
    <message>
        <source>静音模式</source>
        <translation>Silent mode</translation>
    </message>
    <message>
        <source>选择提示音</source>
        <translation>Choose sound</translation>
    </message>
    <message>
        <source>搜索提示音</source>
        <translation>Search sounds</translation>
    </message>
    <message>
        <source>未找到匹配的提示音，请尝试其他关键词。</source>
        <translation>No matching sounds were found. Try another keyword.</translation>
    </message>
    <message>
        <source>显示消息预览</source>
        <translation>Show message preview</translation>
    </message>
    <message>
        <source>通知卡片展示消息内容摘要</source>
        <translation>Show message snippets in notification cards</translation>
    </message>
    <message>
        <source>消息分组</source>
        <translation>Group messages</translation>
    </message>
    <message>
        <source>同一会话消息自动聚合展示</source>
        <translation>Automatically group messages from the same conversation</translation>
    </message>
    <message>
        <source>检查权限</source>
        <translation>Check permission</translation>
    </message>
</context>
<context>
    <name>SettingsProxyTab</name>
    <message>
        <source>DM 连接策略说明</source>
        <translation>DM connection policy</translation>
    </message>
    <message>
        <source>DM 代理 / 直连策略统一由Ravovod的主账号或主管在“客服工作台管理”中配置。</source>
        <translation>DM proxy/direct decisions are managed in Ravovod by the account owner or supervisor.</translation>
    </message>
    <message>
        <source>客服席位在这里仅做只读展示。若需要调整代理或直连，请联系主管到“客服工作台管理”修改该 TikTok 账号的 DM 连接策略。</source>
        <translation>Customer service seats can only view the current mode and connection status here. If the route policy must change, contact your supervisor to adjust it in the management console.</translation>
    </message>
    <message>
        <source>资源访问兼容</source>
        <translation>Resource access compatibility</translation>
    </message>
    <message>
        <source>刷新探测</source>
        <translation>Refresh detection</translation>
    </message>
</context>
<context>
    <name>SettingsScreen</name>
    <message>
        <source>外观</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>深色模式</source>
        <translation>Dark mode</translation>
    </message>
    <message>
        <source>当前使用深色主题</source>
        <translation>Dark theme is active</translation>
    </message>
    <message>
        <source>当前使用浅色主题</source>
        <translation>Light theme is active</translation>
    </message>
    <message>
        <source>账号管理</source>
        <translation>Account management</translation>
    </message>
    <message>
        <source>暂无账号</source>
        <translation>No accounts yet</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>通知</source>
        <translation>Notifications</translation>
    </message>
    <message>
        <source>消息通知</source>
        <translation>Message notifications</translation>
    </message>
    <message>
        <source>接收新消息通知</source>
        <translation>Receive new message alerts</translation>
    </message>
    <message>
        <source>声音</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>消息提示音</source>
        <translation>Notification sound</translation>
    </message>
    <message>
        <source>消息预览</source>
        <translation>Message preview</translation>
    </message>
    <message>
        <source>在通知中显示消息内容</source>
        <translation>Show the message text in notifications</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>版本</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>最新</source>
        <translation>Latest</translation>
    </message>
    <message>
        <source>帮助与反馈</source>
        <translation>Help and feedback</translation>
    </message>
    <message>
        <source>服务条款</source>
        <translation>Terms of service</translation>
    </message>
    <message>
        <source>隐私政策</source>
        <translation>Privacy policy</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Sign out</translation>
    </message>
</context>
<context>
    <name>SettingsScreenState</name>
    <message>
        <source>已开启消息通知</source>
        <translation>Message notifications enabled</translation>
    </message>
    <message>
        <source>已关闭消息通知</source>
        <translation>Message notifications disabled</translation>
    </message>
    <message>
        <source>已开启提示音</source>
        <translation>Notification sound enabled</translation>
    </message>
    <message>
        <source>已关闭提示音</source>
        <translation>Notification sound disabled</translation>
    </message>
    <message>
        <source>已开启消息预览</source>
        <translation>Message preview enabled</translation>
    </message>
    <message>
        <source>已关闭消息预览</source>
        <translation>Message preview disabled</translation>
    </message>
</context>
<context>
    <name>SettingsSessionPreview</name>
    <message>
        <source>示</source>
        <translation>D</translation>
    </message>
    <message>
        <source>示例账号</source>
        <translation>Demo account</translation>
    </message>
    <message>
        <source>企业</source>
        <translation>Business</translation>
    </message>
    <message>
        <source>私信 128</source>
        <translation>DM 128</translation>
    </message>
    <message>
        <source>美国</source>
        <translation>United States</translation>
    </message>
    <message>
        <source>示例分组</source>
        <translation>Demo group</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>代理已配置</source>
        <translation>Proxy ready</translation>
    </message>
    <message>
        <source>指纹已配置</source>
        <translation>Fingerprint ready</translation>
    </message>
    <message>
        <source>签名：Hello TikTok</source>
        <translation>Bio: Hello TikTok</translation>
    </message>
    <message>
        <source>邮箱：</source>
        <translation>Email: </translation>
    </message>
    <message>
        <source>ID：7601xxxx</source>
        <translation>ID: 7601xxxx</translation>
    </message>
</context>
<context>
    <name>SettingsSheet</name>
    <message>
        <source>账号名称</source>
        <translation>Account name</translation>
    </message>
    <message>
        <source>展示主账号名</source>
        <translation>Show the primary account name</translation>
    </message>
    <message>
        <source>账号别名</source>
        <translation>Account alias</translation>
    </message>
    <message>
        <source>展示 @ 别名</source>
        <translation>Show the @ handle</translation>
    </message>
    <message>
        <source>账号类型</source>
        <translation>Account type</translation>
    </message>
    <message>
        <source>展示企业/个人</source>
        <translation>Show business or personal type</translation>
    </message>
    <message>
        <source>未读消息</source>
        <translation>Unread messages</translation>
    </message>
    <message>
        <source>展示未读数</source>
        <translation>Show unread counts</translation>
    </message>
    <message>
        <source>私信发送量</source>
        <translation>DM sent volume</translation>
    </message>
    <message>
        <source>展示发送计数</source>
        <translation>Show sent message counts</translation>
    </message>
    <message>
        <source>TikTok主页</source>
        <translation>TikTok profile</translation>
    </message>
    <message>
        <source>展示主页入口</source>
        <translation>Show the profile entry</translation>
    </message>
    <message>
        <source>地区</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>展示归属地区</source>
        <translation>Show the assigned region</translation>
    </message>
    <message>
        <source>分组标签</source>
        <translation>Group label</translation>
    </message>
    <message>
        <source>展示业务分组</source>
        <translation>Show the business group</translation>
    </message>
    <message>
        <source>在线状态</source>
        <translation>Online status</translation>
    </message>
    <message>
        <source>展示在线/离线</source>
        <translation>Show online or offline state</translation>
    </message>
    <message>
        <source>代理状态</source>
        <translation>Proxy status</translation>
    </message>
    <message>
        <source>展示代理配置</source>
        <translation>Show proxy configuration</translation>
    </message>
    <message>
        <source>指纹状态</source>
        <translation>Fingerprint status</translation>
    </message>
    <message>
        <source>展示指纹配置</source>
        <translation>Show fingerprint configuration</translation>
    </message>
    <message>
        <source>个性签名</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>展示账号签名</source>
        <translation>Show the account signature</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>展示绑定邮箱</source>
        <translation>Show the bound email</translation>
    </message>
    <message>
        <source>展示平台 ID</source>
        <translation>Show the platform ID</translation>
    </message>
    <message>
        <source>简洁模式</source>
        <translation>Minimal</translation>
    </message>
    <message>
        <source>仅显示名称和状态，聚焦核心信息</source>
        <translation>Show only the name and status for focused scanning</translation>
    </message>
    <message>
        <source>标准模式</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>显示常用信息（推荐）</source>
        <translation>Show common information (Recommended)</translation>
    </message>
    <message>
        <source>详细模式</source>
        <translation>Detailed</translation>
    </message>
    <message>
        <source>显示所有可用信息</source>
        <translation>Show all available information</translation>
    </message>
    <message>
        <source>开机启动已开启</source>
        <translation>Launch at startup enabled</translation>
    </message>
    <message>
        <source>开机启动已关闭</source>
        <translation>Launch at startup disabled</translation>
    </message>
    <message>
        <source>系统返回的开机启动状态与请求值不一致</source>
        <translation>Startup state did not match the requested value</translation>
    </message>
    <message>
        <source>更新开机启动失败</source>
        <translation>Failed to update launch at startup</translation>
    </message>
</context>
<context>
    <name>SettingsSheetModel</name>
    <message>
        <source>已切换深色模式</source>
        <translation>Dark theme enabled</translation>
    </message>
    <message>
        <source>已切换浅色模式</source>
        <translation>Light theme enabled</translation>
    </message>
    <message>
        <source>已切换为跟随系统</source>
        <translation>Following system theme</translation>
    </message>
    <message>
        <source>已应用 %1</source>
        <translation>Applied %1</translation>
    </message>
    <message>
        <source>恢复默认显示项</source>
        <translation>Reset default display items</translation>
    </message>
    <message>
        <source>当前窗口是子工作台，不负责系统通知；请在主窗口测试通知</source>
        <translation>This child workspace window does not emit system notifications. Test notifications from the main window.</translation>
    </message>
    <message>
        <source>测试通知已发送</source>
        <translation>Test notification sent</translation>
    </message>
    <message>
        <source>测试通知发送失败：%1</source>
        <translation>Failed to send test notification: %1</translation>
    </message>
    <message>
        <source>通知权限已就绪</source>
        <translation>Notification permission is ready</translation>
    </message>
    <message>
        <source>通知权限已被拒绝</source>
        <translation>Notification permission was denied</translation>
    </message>
    <message>
        <source>当前平台暂不支持权限查询</source>
        <translation>Permission query is not supported on this platform</translation>
    </message>
    <message>
        <source>尚未确认通知权限状态</source>
        <translation>Notification permission status is not confirmed yet</translation>
    </message>
    <message>
        <source>通知权限被拒绝，请到系统设置中开启</source>
        <translation>Notification permission was denied. Enable it in system settings.</translation>
    </message>
    <message>
        <source>当前平台未返回明确权限结果</source>
        <translation>The current platform did not return a definitive permission result.</translation>
    </message>
    <message>
        <source>当前窗口是子工作台，不负责系统通知；请在主窗口预览提示音</source>
        <translation>This child workspace window does not emit system notifications. Preview sounds from the main window.</translation>
    </message>
    <message>
        <source>已发送提示音预览</source>
        <translation>Sound preview sent</translation>
    </message>
    <message>
        <source>提示音预览失败：%1</source>
        <translation>Failed to preview sound: %1</translation>
    </message>
    <message>
        <source>当前平台暂不支持权限查询</source>
        <comment>toast</comment>
        <translation>Permission queries are not supported on this platform.</translation>
    </message>
</context>
<context>
    <name>SettingsSoundCard</name>
    <message>
        <source>当前提示音</source>
        <translation>Current sound</translation>
    </message>
    <message>
        <source>设为提示音</source>
        <translation>Set as notification sound</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
</context>
<context>
    <name>SettingsTranslationTab</name>
    <message>
        <source>翻译偏好说明</source>
        <translation>Translation preferences</translation>
    </message>
    <message>
        <source>自动翻译、默认回复语言和消息分页大小以个人信息中的云端偏好为准；这里的修改只作为本地兜底缓存保存。翻译密钥只保存在系统安全存储中。</source>
        <translation>Auto-translation, the default reply language and the message page size follow the cloud preferences of your personal info; changes here are kept only as local fallback values. Translator keys are kept only in the system&apos;s secure storage.</translation>
    </message>
</context>
</TS>
