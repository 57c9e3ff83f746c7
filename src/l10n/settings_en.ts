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
    <message>
        <source>语言和主题以个人信息弹窗中的云端偏好为准。这里的修改会同时保存到云端偏好，并在本机保留一份兜底缓存。</source>
        <translation>Language and theme follow the cloud preferences of the personal info dialog. Changes made here are saved to those cloud preferences too, with a local fallback copy on this device.</translation>
    </message>
    <message>
        <source>全局语言偏好，立即同步所有工作台窗口。</source>
        <translation>Global language preference. Changes sync to every workspace window immediately.</translation>
    </message>
    <message>
        <source>点击关闭按钮后保留后台运行，便于快速恢复并接收消息</source>
        <translation>Keep the app running in the tray after closing the window.</translation>
    </message>
    <message>
        <source>点击关闭按钮后彻底退出应用，释放系统资源</source>
        <translation>Exit the application completely after closing the window.</translation>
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
    <message>
        <source>通知提示音采用云端优先。这里的修改会同时保存到个人信息中的云端偏好，并在本机保留一份兜底缓存。</source>
        <translation>Notification sound is cloud-first. Changes made here are saved to the cloud preferences of personal info too, with a local fallback copy on this device.</translation>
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
    <message>
        <source>让 TikTok 资源、Google 翻译与工作台后端访问自动跟随本机代理</source>
        <translation>Automatically route TikTok media, Google Translate, and workstation backend access through the local proxy</translation>
    </message>
    <message>
        <source>头像、贴纸、聊天缩略图、Google 翻译请求，以及工作台后端 API / WebSocket 流量都会自动跟随当前探测到的桌面代理访问。客服席位不需要在这里决定 DM 的代理或直连模式。</source>
        <translation>Avatars, stickers, chat preview thumbnails, Google Translate requests, and workstation backend API/WebSocket traffic will follow the detected desktop proxy automatically. Customer service seats do not need to choose DM proxy mode here.</translation>
    </message>
    <message>
        <source>头像 / 贴纸 / 缩略图</source>
        <translation>Avatars / Stickers / Previews</translation>
    </message>
    <message>
        <source>Google 翻译 / 兜底</source>
        <translation>Google Translate / fallback</translation>
    </message>
    <message>
        <source>工作台 API / WS</source>
        <translation>Workstation API / WS</translation>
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
    <message>
        <source>添加账号</source>
        <translation>Add account</translation>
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
    <message>
        <source>添加账号</source>
        <translation>Add account</translation>
    </message>
    <message>
        <source>添加账号功能开发中，敬请期待！</source>
        <translation>Add account is under development.</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>OK</translation>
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
    <message>
        <source>覆盖 TikTok / ByteDance 的图片与 CDN 域名，例如 %1，同时也接管 Google 翻译请求，以及当前配置的工作台后端 API / WebSocket 域名。</source>
        <translation>Applies to TikTok and ByteDance image/CDN domains such as %1, to Google Translate requests, and to the configured workstation backend API/WebSocket host.</translation>
    </message>
    <message>
        <source>兼容出口探测已刷新</source>
        <translation>Compatibility route detection refreshed</translation>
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
        <source>云端优先翻译默认值</source>
        <translation>Cloud-first translation defaults</translation>
    </message>
    <message>
        <source>自动翻译、默认回复语言和消息分页大小由个人信息中的云端偏好主导。这里的修改会同时保存到云端偏好，并在本机保留一份兜底值。</source>
        <translation>Auto-translation, default reply language, and message page size are driven by the profile preferences in personal info. Changes made here are saved to those cloud preferences too, with a local fallback on this device.</translation>
    </message>
    <message>
        <source>启用翻译工作流</source>
        <translation>Enable translation workflow</translation>
    </message>
    <message>
        <source>消息气泡支持单条翻译，输入区支持发送前翻译</source>
        <translation>Translate individual messages in bubbles and support translation before sending.</translation>
    </message>
    <message>
        <source>保持原文显示，不发起翻译请求</source>
        <translation>Keep original messages visible and do not send translation requests.</translation>
    </message>
    <message>
        <source>翻译引擎</source>
        <translation>Translation engine</translation>
    </message>
    <message>
        <source>翻译服务</source>
        <translation>Translation service</translation>
    </message>
    <message>
        <source>失败时回退 Google</source>
        <translation>Fallback to Google on failure</translation>
    </message>
    <message>
        <source>第三方翻译线路失败后，自动使用 Google 重试；在中国大陆环境下会复用“资源访问兼容”探测到的代理出口。</source>
        <translation>Retry automatically with Google when a third-party translator fails. In mainland China, this will reuse the route detected by resource access compatibility.</translation>
    </message>
    <message>
        <source>接收消息翻译</source>
        <translation>Incoming message translation</translation>
    </message>
    <message>
        <source>源语言</source>
        <translation>Source language</translation>
    </message>
    <message>
        <source>翻译为</source>
        <translation>Translate to</translation>
    </message>
    <message>
        <source>中文消息不自动翻译</source>
        <translation>Do not auto-translate Chinese messages</translation>
    </message>
    <message>
        <source>避免中文原文被重复翻译，降低无效请求</source>
        <translation>Avoid retranslating Chinese originals and reduce unnecessary requests.</translation>
    </message>
    <message>
        <source>发送前翻译</source>
        <translation>Translate before send</translation>
    </message>
    <message>
        <source>发送时自动翻译</source>
        <translation>Auto-translate on send</translation>
    </message>
    <message>
        <source>点击发送后先翻译为目标语言，再进入发送链路</source>
        <translation>Translate to the target language before the message enters the send pipeline.</translation>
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
        <source>中文直发保护</source>
        <translation>Chinese direct-send protection</translation>
    </message>
    <message>
        <source>中文内容翻译失败时阻止发送，避免误发原文</source>
        <translation>Block sending when Chinese content fails to translate so the original is not sent by mistake.</translation>
    </message>
    <message>
        <source>回复默认值</source>
        <translation>Reply defaults</translation>
    </message>
    <message>
        <source>默认回复语言</source>
        <translation>Default reply language</translation>
    </message>
    <message>
        <source>消息分页大小</source>
        <translation>Message page size</translation>
    </message>
    <message>
        <source>固定每页 20 条，与 TikTok 官方客户端保持一致。</source>
        <translation>Fixed at 20 messages per page to match the TikTok app.</translation>
    </message>
    <message>
        <source>API 凭证</source>
        <translation>API credentials</translation>
    </message>
    <message>
        <source>通用 API Key（兼容旧配置）</source>
        <translation>Generic API key (legacy compatible)</translation>
    </message>
    <message>
        <source>可选：保留旧版单 Key 配置</source>
        <translation>Optional: keep the legacy single-key setup</translation>
    </message>
    <message>
        <source>百度 AppID</source>
        <translation>Baidu AppID</translation>
    </message>
    <message>
        <source>请输入百度翻译应用 AppID</source>
        <translation>Enter the Baidu Translate AppID</translation>
    </message>
    <message>
        <source>百度密钥</source>
        <translation>Baidu secret key</translation>
    </message>
    <message>
        <source>请输入百度翻译 Secret Key</source>
        <translation>Enter the Baidu Translate secret key</translation>
    </message>
    <message>
        <source>有道 AppKey</source>
        <translation>Youdao AppKey</translation>
    </message>
    <message>
        <source>请输入有道智云 AppKey</source>
        <translation>Enter the Youdao AppKey</translation>
    </message>
    <message>
        <source>有道密钥</source>
        <translation>Youdao secret key</translation>
    </message>
    <message>
        <source>请输入有道智云 AppSecret</source>
        <translation>Enter the Youdao AppSecret</translation>
    </message>
    <message>
        <source>DeepL API Key</source>
        <translation>DeepL API key</translation>
    </message>
    <message>
        <source>请输入 DeepL API Key</source>
        <translation>Enter the DeepL API key</translation>
    </message>
    <message>
        <source>已保存 %1</source>
        <translation>Saved %1</translation>
    </message>
    <message>
        <source>AI 翻译使用服务端用户 AI 配置，不在本机保存 AI Key；Baidu / Youdao / DeepL 凭证仅保存在当前设备本地；Google 线路无需本地密钥，但在中国大陆需要依赖“资源访问兼容”复用已探测到的本机代理。</source>
        <translation>AI Translate uses the server-side user AI configuration and does not store any AI keys locally. Baidu, Youdao, and DeepL credentials stay on this device only. Google does not require a local key, but in mainland China it relies on resource access compatibility to reuse the detected local proxy.</translation>
    </message>
</context>
<context>
    <name>SettingsTranslationTabModel</name>
    <message>
        <source>AI 翻译（服务端用户配置）</source>
        <translation>AI Translate (server-side user config)</translation>
    </message>
    <message>
        <source>Google 翻译（无需密钥）</source>
        <translation>Google Translate (no key required)</translation>
    </message>
    <message>
        <source>百度翻译</source>
        <translation>Baidu Translate</translation>
    </message>
    <message>
        <source>有道翻译</source>
        <translation>Youdao Translate</translation>
    </message>
    <message>
        <source>DeepL 翻译</source>
        <translation>DeepL Translate</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>Simplified Chinese</translation>
    </message>
    <message>
        <source>日语</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>韩语</source>
        <translation>Korean</translation>
    </message>
    <message>
        <source>西班牙语</source>
        <translation>Spanish</translation>
    </message>
    <message>
        <source>法语</source>
        <translation>French</translation>
    </message>
    <message>
        <source>已配置</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>未配置</source>
        <translation>Missing</translation>
    </message>
    <message>
        <source>百度</source>
        <translation>Baidu</translation>
    </message>
    <message>
        <source>有道</source>
        <translation>Youdao</translation>
    </message>
    <message>
        <source>AI 翻译使用服务端“用户 AI 配置”执行，客服端不会保存或暴露 API Key；请先在用户端个人设置中配置默认 AI 接口。</source>
        <translation>AI Translate runs through the server-side user AI configuration. The workstation does not store or expose API keys. Configure the default AI provider in the user profile settings first.</translation>
    </message>
    <message>
        <source>Google 翻译无需本地密钥，但前提是 Google 网络可达；当“资源访问兼容”探测到本机代理后，Google 翻译与 Google 兜底都会自动复用这条出口。</source>
        <translation>Google Translate does not require local credentials, but Google must be reachable. When resource access compatibility detects a local proxy, Google Translate and Google fallback reuse that route automatically.</translation>
    </message>
    <message>
        <source>已支持百度/有道/DeepL 本地直连；AI 翻译走服务端用户配置。第三方线路失败时仍可按策略自动回退 Google，且 Google 兜底会复用“资源访问兼容”探测到的出口。</source>
        <translation>Baidu, Youdao, and DeepL support direct local credentials. AI Translate uses the server-side user configuration. Third-party failures can still fall back to Google automatically, and Google fallback will reuse the route detected by resource access compatibility.</translation>
    </message>
</context>
</TS>
