<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AccountMenu</name>
    <message>
        <source>打开聊天界面</source>
        <translation>Open chat</translation>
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
        <source>编辑账号信息</source>
        <translation>Edit account info</translation>
    </message>
    <message>
        <source>更新资料</source>
        <translation>Refresh profile</translation>
    </message>
    <message>
        <source>刷新私信连接</source>
        <translation>Refresh DM connection</translation>
    </message>
    <message>
        <source>复制信息</source>
        <translation>Copy info</translation>
    </message>
    <message>
        <source>复制 TikTok ID</source>
        <translation>Copy TikTok ID</translation>
    </message>
    <message>
        <source>账号信息受限</source>
        <translation>Account info restricted</translation>
    </message>
    <message>
        <source>暂无编辑账号信息权限</source>
        <translation>No permission to edit account information.</translation>
    </message>
    <message>
        <source>暂无更新账号资料权限</source>
        <translation>No permission to update account profile.</translation>
    </message>
    <message>
        <source>暂无查看账号信息权限</source>
        <translation>No permission to view account information.</translation>
    </message>
</context>
<context>
    <name>AccountViewHelpers</name>
    <message>
        <source>已复制%1: %2</source>
        <translation>Copied %1: %2</translation>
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
        <translation>Videos</translation>
    </message>
    <message>
        <source>获赞</source>
        <translation>Hearts</translation>
    </message>
    <message>
        <source>点赞</source>
        <translation>Likes</translation>
    </message>
    <message>
        <source>私信</source>
        <translation>DMs</translation>
    </message>
    <message>
        <source>评论</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>浏览</source>
        <translation>Views</translation>
    </message>
    <message>
        <source>收藏</source>
        <translation>Saves</translation>
    </message>
    <message>
        <source>已复制 TikTok ID: @%1</source>
        <translation>Copied TikTok ID: @%1</translation>
    </message>
</context>
<context>
    <name>ConnectionGuardOverlay</name>
    <message>
        <source>网络连接已断开</source>
        <translation>Network disconnected</translation>
    </message>
    <message>
        <source>服务端暂不可用</source>
        <translation>Server unavailable</translation>
    </message>
    <message>
        <source>客户端当前无法连接到服务端，请检查网络后重试。</source>
        <translation>The client cannot reach the server right now. Check the network and try again.</translation>
    </message>
    <message>
        <source>服务端暂时不可用，已为你阻断操作，避免产生无效提交。</source>
        <translation>The server is temporarily unavailable. Actions are blocked to avoid invalid submissions.</translation>
    </message>
    <message>
        <source>详情：%1</source>
        <translation>Details: %1</translation>
    </message>
    <message>
        <source>重连中...</source>
        <translation>Reconnecting...</translation>
    </message>
    <message>
        <source>重试连接</source>
        <translation>Retry connection</translation>
    </message>
    <message>
        <source>返回登录页</source>
        <translation>Back to login</translation>
    </message>
</context>
<context>
    <name>CredentialField</name>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>隐藏</source>
        <translation>Hide</translation>
    </message>
</context>
<context>
    <name>CustomTitleBar</name>
    <message>
        <source>Ravovod - 客服工作台</source>
        <translation>Ravovod - Customer Workstation</translation>
    </message>
    <message>
        <source>取消窗口顶置</source>
        <translation>Unpin window</translation>
    </message>
    <message>
        <source>窗口顶置</source>
        <translation>Pin window</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>还原窗口</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>最大化</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>PasswordSecurityTab</name>
    <message>
        <source>当前密码</source>
        <translation>Current password</translation>
    </message>
    <message>
        <source>请输入当前密码</source>
        <translation>Enter your current password</translation>
    </message>
    <message>
        <source>新密码</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>请输入新密码（6-20位）</source>
        <translation>Enter a new password (6-20 characters)</translation>
    </message>
    <message>
        <source>确认新密码</source>
        <translation>Confirm new password</translation>
    </message>
    <message>
        <source>请再次输入新密码</source>
        <translation>Enter the new password again</translation>
    </message>
    <message>
        <source>密码安全提示</source>
        <translation>Password guidance</translation>
    </message>
    <message>
        <source>密码长度为 6-20 位字符</source>
        <translation>Use 6 to 20 characters</translation>
    </message>
    <message>
        <source>建议包含大小写字母、数字和特殊字符</source>
        <translation>Include uppercase, lowercase, numbers, and symbols</translation>
    </message>
    <message>
        <source>不要使用过于简单的密码</source>
        <translation>Avoid common or overly simple passwords</translation>
    </message>
    <message>
        <source>定期更换密码以保证账号安全</source>
        <translation>Change your password regularly to keep the account secure</translation>
    </message>
</context>
<context>
    <name>ProfileDialog</name>
    <message>
        <source>个人信息</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>管理您的个人资料和偏好设置</source>
        <translation>Manage your profile and workspace preferences</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>基本信息</source>
        <translation>Basic info</translation>
    </message>
    <message>
        <source>安全设置</source>
        <translation>Security</translation>
    </message>
    <message>
        <source>偏好设置</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>保存修改</source>
        <translation>Save changes</translation>
    </message>
</context>
<context>
    <name>ProfileDialogAvatarPreview</name>
    <message>
        <source>头像预览</source>
        <translation>Avatar preview</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>加载中...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>头像加载失败</source>
        <translation>Failed to load avatar</translation>
    </message>
    <message>
        <source>请检查网络连接</source>
        <translation>Please check your network connection</translation>
    </message>
    <message>
        <source>双指缩放查看细节</source>
        <translation>Use two fingers to zoom for details</translation>
    </message>
</context>
<context>
    <name>ProfileDialogBasicTab</name>
    <message>
        <source>查看</source>
        <translation>View</translation>
    </message>
    <message>
        <source>更换</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>头像要求</source>
        <translation>Avatar requirements</translation>
    </message>
    <message>
        <source>支持 JPG、PNG 格式</source>
        <translation>Supports JPG and PNG formats</translation>
    </message>
    <message>
        <source>建议尺寸 200x200 像素</source>
        <translation>Recommended size: 200 x 200 px</translation>
    </message>
    <message>
        <source>文件大小不超过 2MB</source>
        <translation>File size must be under 2 MB</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>昵称</source>
        <translation>Nickname</translation>
    </message>
    <message>
        <source>请输入昵称</source>
        <translation>Enter a nickname</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>请输入邮箱地址</source>
        <translation>Enter an email address</translation>
    </message>
    <message>
        <source>手机号</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>请输入手机号（支持国际格式）</source>
        <translation>Enter a phone number (international format supported)</translation>
    </message>
    <message>
        <source>角色</source>
        <translation>Role</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
</context>
<context>
    <name>ProfileDialogModel</name>
    <message>
        <source>选择头像</source>
        <translation>Choose an avatar</translation>
    </message>
    <message>
        <source>文件不存在</source>
        <translation>The file does not exist</translation>
    </message>
    <message>
        <source>图片大小不能超过 2MB</source>
        <translation>Image size must be smaller than 2 MB</translation>
    </message>
    <message>
        <source>只支持 JPG、PNG 格式的图片</source>
        <translation>Only JPG and PNG images are supported</translation>
    </message>
    <message>
        <source>文件格式无效，请选择真实的图片文件</source>
        <translation>Invalid file format. Please choose a real image file</translation>
    </message>
    <message>
        <source>选择图片失败: %1</source>
        <translation>Failed to select image: %1</translation>
    </message>
    <message>
        <source>没有需要保存的修改</source>
        <translation>No changes to save</translation>
    </message>
    <message>
        <source>保存成功</source>
        <translation>Saved successfully</translation>
    </message>
    <message>
        <source>保存失败: %1</source>
        <translation>Save failed: %1</translation>
    </message>
    <message>
        <source>网络错误，是否重试？ (%1/%2)

错误: %3</source>
        <translation>A network error occurred. Retry? (%1/%2)

Error: %3</translation>
    </message>
    <message>
        <source>保存失败</source>
        <translation>Save failed</translation>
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
        <source>请检查表单输入</source>
        <translation>Please check the form input</translation>
    </message>
    <message>
        <source>头像文件不存在，请重新选择</source>
        <translation>The avatar file no longer exists. Please select it again</translation>
    </message>
    <message>
        <source>确认修改</source>
        <translation>Confirm password change</translation>
    </message>
    <message>
        <source>修改密码后需要重新登录，确定要继续吗？</source>
        <translation>Changing your password will sign you out. Do you want to continue?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>密码修改成功，正在退出登录...</source>
        <translation>Password updated. Signing you out...</translation>
    </message>
</context>
<context>
    <name>ProfileDialogPreferencesTab</name>
    <message>
        <source>界面语言</source>
        <translation>Interface language</translation>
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
        <source>深色</source>
        <translation>Dark</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>消息提示音</source>
        <translation>Message sound</translation>
    </message>
    <message>
        <source>自动翻译</source>
        <translation>Auto-translate</translation>
    </message>
    <message>
        <source>默认回复语言</source>
        <translation>Default reply language</translation>
    </message>
    <message>
        <source>消息分页大小</source>
        <translation>Messages per page</translation>
    </message>
</context>
<context>
    <name>ProfileRules</name>
    <message>
        <source>昵称不能超过50个字符</source>
        <translation>Nickname must be 50 characters or fewer</translation>
    </message>
    <message>
        <source>昵称不能包含控制字符</source>
        <translation>Nickname cannot contain control characters</translation>
    </message>
    <message>
        <source>昵称不能以空格开头或结尾</source>
        <translation>Nickname cannot start or end with spaces</translation>
    </message>
    <message>
        <source>请输入正确的邮箱地址</source>
        <translation>Enter a valid email address</translation>
    </message>
    <message>
        <source>邮箱地址过长</source>
        <translation>Email address is too long</translation>
    </message>
    <message>
        <source>请输入正确的手机号</source>
        <translation>Enter a valid phone number</translation>
    </message>
    <message>
        <source>主管</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>客服</source>
        <translation>Support agent</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>已停用</source>
        <translation>Suspended</translation>
    </message>
    <message>
        <source>已锁定</source>
        <translation>Locked</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>请输入当前密码</source>
        <translation>Enter your current password</translation>
    </message>
    <message>
        <source>请输入新密码</source>
        <translation>Enter a new password</translation>
    </message>
    <message>
        <source>密码长度为6-20位</source>
        <translation>Password must be 6-20 characters long</translation>
    </message>
    <message>
        <source>新密码不能与当前密码相同</source>
        <translation>New password cannot match the current password</translation>
    </message>
    <message>
        <source>请再次输入新密码</source>
        <translation>Enter the new password again</translation>
    </message>
    <message>
        <source>两次输入的密码不一致</source>
        <translation>The two passwords do not match</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>连接超时，请检查网络设置</source>
        <translation>Connection timed out. Check your network settings.</translation>
    </message>
    <message>
        <source>服务器响应超时，请稍后重试</source>
        <translation>The server took too long to respond. Please try again later.</translation>
    </message>
    <message>
        <source>请求发送超时，请检查网络设置</source>
        <translation>The request timed out while sending. Check your network settings.</translation>
    </message>
    <message>
        <source>网络连接失败</source>
        <translation>Network connection failed</translation>
    </message>
    <message>
        <source>上传头像失败</source>
        <translation>Failed to upload avatar</translation>
    </message>
    <message>
        <source>更新个人信息失败</source>
        <translation>Failed to update profile</translation>
    </message>
    <message>
        <source>更新偏好设置失败</source>
        <translation>Failed to update preferences</translation>
    </message>
    <message>
        <source>修改密码失败</source>
        <translation>Failed to update password</translation>
    </message>
    <message>
        <source>头像文件不存在，请重新选择</source>
        <translation>The avatar file no longer exists. Please select it again.</translation>
    </message>
    <message>
        <source>请检查表单输入</source>
        <translation>Please check the form input</translation>
    </message>
    <message>
        <source>用户取消操作</source>
        <translation>Operation canceled</translation>
    </message>
    <message>
        <source>用户取消重试</source>
        <translation>Retry canceled</translation>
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
        <source>偏好设置已保存并立即生效</source>
        <translation>Preferences saved and applied immediately</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <source>点击查看状态详情</source>
        <translation>View status details</translation>
    </message>
    <message>
        <source>会话</source>
        <translation>Sessions</translation>
    </message>
    <message>
        <source>当前会话总数</source>
        <translation>Total active sessions</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>私信线路</source>
        <translation>DM line</translation>
    </message>
    <message>
        <source>DM托管</source>
        <translation>DM</translation>
    </message>
    <message>
        <source>未读</source>
        <translation>Unread</translation>
    </message>
    <message>
        <source>点击检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>连接阻断</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>部分异常</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>运行正常</source>
        <translation>Healthy</translation>
    </message>
    <message>
        <source>监控不可用</source>
        <translation>Monitor unavailable</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>服务异常</source>
        <translation>Service issue</translation>
    </message>
    <message>
        <source>可用</source>
        <translation>Available</translation>
    </message>
    <message>
        <source>登录失效</source>
        <translation>Auth expired</translation>
    </message>
    <message>
        <source>%1/API异常</source>
        <translation>%1 / API issue</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>重连中</source>
        <translation>Reconnecting</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>应用：%1
实时通道：%2</source>
        <translation>App: %1
Transport: %2</translation>
    </message>
    <message>
        <source>异常</source>
        <translation>Issue</translation>
    </message>
    <message>
        <source>线路1</source>
        <translation>Line 1</translation>
    </message>
    <message>
        <source>同步中</source>
        <translation>Syncing</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>DM 托管异常：%1</source>
        <translation>DM issue: %1</translation>
    </message>
    <message>
        <source>正在同步可连接账号快照</source>
        <translation>Syncing connectable account snapshot</translation>
    </message>
    <message>
        <source>DM 托管状态正常</source>
        <translation>DM service is healthy</translation>
    </message>
    <message numerus="yes">
        <source>正在刷新私信连接：%n 个账号</source>
        <translation>
            <numerusform>Refreshing DM connection for %n account</numerusform>
            <numerusform>Refreshing DM connection for %n accounts</numerusform>
        </translation>
    </message>
    <message>
        <source>系统监控暂不可用</source>
        <translation>System monitor unavailable</translation>
    </message>
    <message>
        <source>未读消息 %1，未读通知 %2</source>
        <translation>%1 unread message(s), %2 unread notification(s)</translation>
    </message>
    <message>
        <source>WS在线</source>
        <translation>WS online</translation>
    </message>
    <message>
        <source>WS重连中</source>
        <translation>WS reconnecting</translation>
    </message>
    <message>
        <source>WS异常</source>
        <translation>WS error</translation>
    </message>
    <message>
        <source>WS未连接</source>
        <translation>WS disconnected</translation>
    </message>
    <message>
        <source>不可用</source>
        <translation>Unavailable</translation>
    </message>
    <message>
        <source>网络连接失败，请检查网络</source>
        <translation>Network connection failed. Please check your network.</translation>
    </message>
    <message>
        <source>请求超时，请稍后重试</source>
        <translation>Request timed out. Please try again later.</translation>
    </message>
    <message>
        <source>更新文件不存在</source>
        <translation>Update file not found</translation>
    </message>
    <message>
        <source>更新服务器异常，请稍后重试</source>
        <translation>Update server error. Please try again later.</translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>检查更新失败</source>
        <translation>Update check failed</translation>
    </message>
</context>
<context>
    <name>StatusBarState</name>
    <message>
        <source>总体健康</source>
        <translation>Health</translation>
    </message>
    <message>
        <source>系统状态</source>
        <translation>System</translation>
    </message>
    <message>
        <source>应用连接</source>
        <translation>App link</translation>
    </message>
    <message>
        <source>DM托管</source>
        <translation>DM service</translation>
    </message>
    <message>
        <source>会话总数</source>
        <translation>Sessions</translation>
    </message>
    <message>
        <source>登录账号</source>
        <translation>Signed in</translation>
    </message>
    <message>
        <source>未读消息</source>
        <translation>Unread messages</translation>
    </message>
    <message>
        <source>未读通知</source>
        <translation>Unread notifications</translation>
    </message>
    <message>
        <source>内存</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>连接详情：%1</source>
        <translation>Connection: %1</translation>
    </message>
    <message>
        <source>DM详情：%1</source>
        <translation>DM detail: %1</translation>
    </message>
    <message>
        <source>监控详情：%1</source>
        <translation>Monitor: %1</translation>
    </message>
    <message>
        <source>WS详情：%1</source>
        <translation>WS detail: %1</translation>
    </message>
    <message>
        <source>正在检查更新...</source>
        <translation>Checking for updates...</translation>
    </message>
    <message>
        <source>当前已是最新版本</source>
        <translation>You already have the latest version</translation>
    </message>
    <message>
        <source>检查更新失败：%1</source>
        <translation>Update check failed: %1</translation>
    </message>
    <message>
        <source>已保留本地安装包，可稍后继续安装</source>
        <translation>Installer kept locally. You can continue later.</translation>
    </message>
    <message>
        <source>本次已跳过更新，稍后可在状态栏再次安装</source>
        <translation>Skipped for now. You can install later from the status bar.</translation>
    </message>
    <message>
        <source>更新已下载，可稍后从状态栏继续安装</source>
        <translation>Update downloaded. You can install it later from the status bar.</translation>
    </message>
    <message>
        <source>本次更新优化了多账号消息同步速度，并修复了若干已知问题。</source>
        <translation>This update speeds up message sync across many accounts and fixes several known issues.</translation>
    </message>
    <message>
        <source>会话列表支持按未读优先排序</source>
        <translation>The conversation list can sort unread first</translation>
    </message>
    <message>
        <source>状态栏新增系统状态详情</source>
        <translation>System status details in the status bar</translation>
    </message>
    <message>
        <source>新增窗口顶置</source>
        <translation>Pin the window on top</translation>
    </message>
    <message>
        <source>修复切换语言后部分文字未更新的问题</source>
        <translation>Fixed texts that did not follow a language switch</translation>
    </message>
    <message>
        <source>降低空闲时的处理器占用</source>
        <translation>Lower CPU use while idle</translation>
    </message>
    <message>
        <source>更新包下载前校验 HTTPS 证书</source>
        <translation>HTTPS certificates are checked before a package is downloaded</translation>
    </message>
    <message>
        <source>重要提示</source>
        <translation>Important</translation>
    </message>
    <message>
        <source>此版本修复了消息同步的严重问题，请尽快升级。</source>
        <translation>This version fixes a serious message sync problem. Please upgrade soon.</translation>
    </message>
    <message>
        <source>当前为所有用户安装，需要管理员权限，请下载后手动安装。</source>
        <translation>The app is installed for all users and needs administrator rights. Download the package and install it by hand.</translation>
    </message>
</context>
<context>
    <name>StatusDetailsDialog</name>
    <message>
        <source>系统状态详情</source>
        <translation>System status details</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TitleBarLanguageSwitcher</name>
    <message>
        <source>切换语言</source>
        <translation>Switch language</translation>
    </message>
</context>
<context>
    <name>TitleBarState</name>
    <message>
        <source>窗口顶置</source>
        <translation>Pin window</translation>
    </message>
    <message>
        <source>设置失败</source>
        <translation>update failed</translation>
    </message>
</context>
<context>
    <name>UpdateBannerCard</name>
    <message>
        <source>立即安装</source>
        <translation>Install now</translation>
    </message>
    <message>
        <source>稍后安装</source>
        <translation>Later</translation>
    </message>
</context>
<context>
    <name>UpdateBannerState</name>
    <message>
        <source>已暂停自动安装，可稍后从状态栏继续安装</source>
        <translation>Auto install paused. Continue later from the status bar.</translation>
    </message>
</context>
<context>
    <name>UpdateDialog</name>
    <message>
        <source>发现重要更新</source>
        <translation>Critical update available</translation>
    </message>
    <message>
        <source>发现新版本</source>
        <translation>New version available</translation>
    </message>
    <message>
        <source>安装包已准备就绪，可直接进入安装流程。</source>
        <translation>The installer is ready and can be applied now.</translation>
    </message>
    <message>
        <source>查看版本内容后即可开始下载和升级。</source>
        <translation>Review the release details before downloading and installing.</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>重要更新</source>
        <translation>Critical</translation>
    </message>
    <message>
        <source>可选更新</source>
        <translation>Optional</translation>
    </message>
    <message>
        <source>发布日期</source>
        <translation>Published</translation>
    </message>
    <message>
        <source>文件大小</source>
        <translation>Package size</translation>
    </message>
    <message>
        <source>更新说明</source>
        <translation>Release notes</translation>
    </message>
    <message>
        <source>新功能</source>
        <translation>What is new</translation>
    </message>
    <message>
        <source>更新日志</source>
        <translation>Changelog</translation>
    </message>
    <message>
        <source>本地安装包</source>
        <translation>Local installer</translation>
    </message>
    <message>
        <source>正在下载更新包</source>
        <translation>Downloading update package</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>正在下载 %1</source>
        <translation>Downloading %1</translation>
    </message>
    <message>
        <source>正在连接下载服务</source>
        <translation>Connecting download service</translation>
    </message>
    <message>
        <source>后台下载</source>
        <translation>Download in background</translation>
    </message>
    <message>
        <source>立即安装</source>
        <translation>Install now</translation>
    </message>
    <message>
        <source>开始安装</source>
        <translation>Start install</translation>
    </message>
    <message>
        <source>稍后安装</source>
        <translation>Install later</translation>
    </message>
    <message>
        <source>重新下载</source>
        <translation>Retry download</translation>
    </message>
    <message>
        <source>下载并更新</source>
        <translation>Download &amp; update</translation>
    </message>
    <message>
        <source>稍后更新</source>
        <translation>Update later</translation>
    </message>
    <message>
        <source>正在建立安全下载连接，请保持应用运行。</source>
        <translation>Establishing a secure download connection. Keep the app open.</translation>
    </message>
    <message>
        <source>准备中</source>
        <translation>Preparing</translation>
    </message>
    <message>
        <source>当前无法自动安装</source>
        <translation>Automatic install is unavailable</translation>
    </message>
    <message>
        <source>下载完成，正在准备安装</source>
        <translation>Download complete, preparing install</translation>
    </message>
    <message>
        <source>下载完成，安装包已就绪</source>
        <translation>Download complete, installer is ready</translation>
    </message>
    <message>
        <source>%1 秒后将自动开始安装，你也可以立即安装。</source>
        <translation>Installation will start automatically in %1s. You can also install now.</translation>
    </message>
    <message>
        <source>安装包已安全保存，可立即安装或稍后从状态栏继续。</source>
        <translation>The installer is ready. Install now or continue later from the status bar.</translation>
    </message>
    <message>
        <source>下载未完成</source>
        <translation>Download did not complete</translation>
    </message>
    <message>
        <source>当前无法应用内静默安装</source>
        <translation>Silent in-app install is unavailable</translation>
    </message>
    <message>
        <source>安装倒计时已开始，应用会很快退出并交给安装器继续升级。</source>
        <translation>Install countdown started. The app will close soon and hand off to the installer.</translation>
    </message>
    <message>
        <source>倒计时 %1 秒后将自动退出并安装新版本。</source>
        <translation>The app will close in %1 seconds to install the new version.</translation>
    </message>
    <message>
        <source>更新已下载，正在等待自动安装</source>
        <translation>Update downloaded and waiting to install</translation>
    </message>
    <message>
        <source>更新包已下载完成</source>
        <translation>Update package downloaded</translation>
    </message>
    <message>
        <source>可以直接开始静默安装，也可以稍后从状态栏继续安装。</source>
        <translation>You can start the silent install now, or continue it later from the status bar.</translation>
    </message>
    <message>
        <source>修复</source>
        <translation>Fix</translation>
    </message>
    <message>
        <source>优化</source>
        <translation>Optimize</translation>
    </message>
    <message>
        <source>改进</source>
        <translation>Improve</translation>
    </message>
    <message>
        <source>安全</source>
        <translation>Security</translation>
    </message>
    <message>
        <source>新功能</source>
        <comment>changelog tag</comment>
        <translation>Feature</translation>
    </message>
    <message>
        <source>%1。安装将使用已下载的 %2。</source>
        <translation>%1. Installing uses the downloaded %2.</translation>
    </message>
</context>
<context>
    <name>UpdateInstallBanner</name>
    <message>
        <source>正在后台下载更新包</source>
        <translation>Downloading update package in background</translation>
    </message>
    <message>
        <source>正在下载 %1</source>
        <translation>Downloading %1</translation>
    </message>
    <message>
        <source>更新已下载，等待确认安装</source>
        <translation>Update downloaded. Confirm to install</translation>
    </message>
    <message>
        <source>重要更新已下载，正在准备安装</source>
        <translation>Critical update is ready to install</translation>
    </message>
    <message>
        <source>更新已下载，正在准备自动安装</source>
        <translation>Update downloaded and ready to auto install</translation>
    </message>
    <message>
        <source>下载已在后台开始，请保持应用运行。</source>
        <translation>The download has started in the background. Keep the app running.</translation>
    </message>
    <message>
        <source>下载进度 %1，完成后会提示安装。</source>
        <translation>Download progress %1. You will be notified when it is ready to install.</translation>
    </message>
    <message>
        <source>安装包已保存。你可以立即安装，或稍后从状态栏继续，不会自动退出。</source>
        <translation>The installer is saved. Install now or continue later from the status bar; the app will not close automatically.</translation>
    </message>
    <message>
        <source>安装时工作台会自动退出，并把升级流程交给安装器继续完成。</source>
        <translation>The workstation will close automatically and hand off the upgrade to the installer.</translation>
    </message>
    <message>
        <source>如果你暂时不方便升级，可以先暂停倒计时，稍后再从状态栏继续安装。</source>
        <translation>If now is not a good time, pause the countdown and continue the installation later from the status bar.</translation>
    </message>
    <message>
        <source>%1 秒后开始安装</source>
        <translation>Install in %1s</translation>
    </message>
    <message>
        <source>请在主窗口中安装更新</source>
        <translation>Install the update from the main window</translation>
    </message>
    <message>
        <source>更新已下载，当前无法自动安装</source>
        <translation>Update downloaded, automatic install unavailable</translation>
    </message>
    <message>
        <source>更新包下载未完成</source>
        <translation>The update package did not download</translation>
    </message>
    <message>
        <source>%1 的更新包下载未完成</source>
        <translation>The update package %1 did not download</translation>
    </message>
    <message>
        <source>%1。下次检查更新时会重新下载，也可从状态栏重新下载。</source>
        <translation>%1. It is downloaded again at the next update check, or from the status bar.</translation>
    </message>
    <message>
        <source>%1。已下载的 %2 无法在应用内安装：%3</source>
        <translation>%1. The downloaded %2 cannot be installed in the app: %3</translation>
    </message>
    <message>
        <source>%1。已下载的 %2 仍可在主窗口中安装。</source>
        <translation>%1. The downloaded %2 can still be installed in the main window.</translation>
    </message>
    <message>
        <source>%1。已下载的 %2 仍可安装。</source>
        <translation>%1. The downloaded %2 can still be installed.</translation>
    </message>
</context>
<context>
    <name>UserInfoWidget</name>
    <message>
        <source>个人信息</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Log out</translation>
    </message>
</context>
<context>
    <name>UserInfoWidgetModel</name>
    <message>
        <source>未登录</source>
        <translation>Not signed in</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Log out</translation>
    </message>
    <message>
        <source>确定要退出当前工作台的登录吗？其它窗口不受影响。</source>
        <translation>Sign out of this workstation only? Other windows stay signed in.</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在退出登录...</source>
        <translation>Signing out...</translation>
    </message>
    <message>
        <source>退出登录失败: %1</source>
        <translation>Sign-out failed: %1</translation>
    </message>
    <message>
        <source>退出登录成功</source>
        <translation>Signed out successfully</translation>
    </message>
</context>
</TS>
