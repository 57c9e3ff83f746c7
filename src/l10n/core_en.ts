<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AccountDisplay</name>
    <message>
        <source>美国</source>
        <translation>United States</translation>
    </message>
    <message>
        <source>英国</source>
        <translation>United Kingdom</translation>
    </message>
    <message>
        <source>中国</source>
        <translation>China</translation>
    </message>
    <message>
        <source>日本</source>
        <translation>Japan</translation>
    </message>
    <message>
        <source>德国</source>
        <translation>Germany</translation>
    </message>
    <message>
        <source>法国</source>
        <translation>France</translation>
    </message>
    <message>
        <source>意大利</source>
        <translation>Italy</translation>
    </message>
    <message>
        <source>西班牙</source>
        <translation>Spain</translation>
    </message>
    <message>
        <source>加拿大</source>
        <translation>Canada</translation>
    </message>
    <message>
        <source>澳大利亚</source>
        <translation>Australia</translation>
    </message>
    <message>
        <source>新加坡</source>
        <translation>Singapore</translation>
    </message>
    <message>
        <source>马来西亚</source>
        <translation>Malaysia</translation>
    </message>
    <message>
        <source>泰国</source>
        <translation>Thailand</translation>
    </message>
    <message>
        <source>越南</source>
        <translation>Vietnam</translation>
    </message>
    <message>
        <source>菲律宾</source>
        <translation>Philippines</translation>
    </message>
    <message>
        <source>印度尼西亚</source>
        <translation>Indonesia</translation>
    </message>
    <message>
        <source>韩国</source>
        <translation>South Korea</translation>
    </message>
    <message>
        <source>已禁用</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>全局代理</source>
        <translation>Global proxy</translation>
    </message>
    <message>
        <source>会话代理</source>
        <translation>Session proxy</translation>
    </message>
    <message>
        <source>DM刷新中</source>
        <translation>DM refreshing</translation>
    </message>
    <message>
        <source>DM已连接(直连)</source>
        <translation>DM connected (direct)</translation>
    </message>
    <message>
        <source>DM已连接</source>
        <translation>DM connected</translation>
    </message>
    <message>
        <source>DM连接中</source>
        <translation>DM connecting</translation>
    </message>
    <message>
        <source>代理异常(直连)</source>
        <translation>Proxy unavailable (direct)</translation>
    </message>
    <message>
        <source>DM重连中</source>
        <translation>DM reconnecting</translation>
    </message>
    <message>
        <source>模式切换中</source>
        <translation>Switching mode</translation>
    </message>
    <message>
        <source>DM待刷新</source>
        <translation>DM needs refresh</translation>
    </message>
    <message>
        <source>DM刷新失败</source>
        <translation>DM refresh failed</translation>
    </message>
    <message>
        <source>DM连接失败</source>
        <translation>DM connection failed</translation>
    </message>
    <message>
        <source>DM已断开</source>
        <translation>DM disconnected</translation>
    </message>
    <message>
        <source>DM离线</source>
        <translation>DM offline</translation>
    </message>
    <message>
        <source>DM待初始化</source>
        <translation>DM pending init</translation>
    </message>
    <message>
        <source>线路1</source>
        <translation>Line 1</translation>
    </message>
    <message>
        <source>线路1已连接</source>
        <translation>Line 1 online</translation>
    </message>
    <message>
        <source>线路1连接中</source>
        <translation>Line 1 connecting</translation>
    </message>
    <message>
        <source>线路1未连接</source>
        <translation>Line 1 offline</translation>
    </message>
    <message>
        <source>线路1失败</source>
        <translation>Line 1 failed</translation>
    </message>
    <message>
        <source>线路1降级</source>
        <translation>Line 1 degraded</translation>
    </message>
    <message>
        <source>线路1待同步</source>
        <translation>Line 1 syncing</translation>
    </message>
    <message>
        <source>DM状态未知</source>
        <translation>DM status unknown</translation>
    </message>
    <message>
        <source>私信连接状态待确认</source>
        <translation>DM connection state pending confirmation</translation>
    </message>
    <message>
        <source>私信连接凭证需要刷新</source>
        <translation>DM credentials need refresh</translation>
    </message>
    <message>
        <source>代理不可用，当前尝试直连</source>
        <translation>Proxy unavailable, trying direct connection</translation>
    </message>
    <message>
        <source>直连仅收到心跳，正在切回账号代理重试</source>
        <translation>Direct mode only received heartbeat. Switching back to account proxy.</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>线路1错误</source>
        <translation>Line 1 error</translation>
    </message>
    <message>
        <source>最近通知补抓: 暂无记录</source>
        <translation>Recent notification fetch: no record</translation>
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
        <source>已过期</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>欠费</source>
        <translation>Overdue</translation>
    </message>
    <message>
        <source>已封禁</source>
        <translation>Banned</translation>
    </message>
    <message>
        <source>未知状态</source>
        <translation>Unknown status</translation>
    </message>
    <message>
        <source>掉线</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>封禁</source>
        <translation>Banned</translation>
    </message>
    <message>
        <source>账号当前离线</source>
        <translation>Account is offline</translation>
    </message>
    <message>
        <source>账号已过期</source>
        <translation>Account has expired</translation>
    </message>
    <message>
        <source>账号欠费</source>
        <translation>Account payment is overdue</translation>
    </message>
    <message>
        <source>账号已封禁</source>
        <translation>Account is banned</translation>
    </message>
    <message>
        <source>账号登录态异常</source>
        <translation>Account sign-in state is invalid</translation>
    </message>
    <message>
        <source>账号状态异常（%1）</source>
        <comment>chat blocked</comment>
        <translation>Unexpected account status (%1)</translation>
    </message>
    <message>
        <source>账号当前离线</source>
        <comment>blocked action</comment>
        <translation>The account is offline</translation>
    </message>
    <message>
        <source>账号已过期</source>
        <comment>blocked action</comment>
        <translation>The account has expired</translation>
    </message>
    <message>
        <source>账号处于欠费状态</source>
        <comment>blocked action</comment>
        <translation>The account is in arrears</translation>
    </message>
    <message>
        <source>账号已封禁</source>
        <comment>blocked action</comment>
        <translation>The account has been banned</translation>
    </message>
    <message>
        <source>账号登录态异常</source>
        <comment>blocked action</comment>
        <translation>The account sign-in state is abnormal</translation>
    </message>
    <message>
        <source>账号状态异常（%1）</source>
        <comment>blocked action</comment>
        <translation>The account status is abnormal (%1)</translation>
    </message>
    <message>
        <source>刚刚</source>
        <translation>Just now</translation>
    </message>
    <message>
        <source>%1 分钟前</source>
        <translation>%1 min ago</translation>
    </message>
    <message>
        <source>%1 小时前</source>
        <translation>%1 hr ago</translation>
    </message>
    <message>
        <source>%1 天前</source>
        <translation>%1 d ago</translation>
    </message>
    <message>
        <source>已配置</source>
        <translation>Configured</translation>
    </message>
    <message>
        <source>云端已配置</source>
        <translation>Configured in cloud</translation>
    </message>
    <message>
        <source>未配置</source>
        <translation>Not configured</translation>
    </message>
    <message>
        <source>企业账号</source>
        <translation>Business account</translation>
    </message>
    <message>
        <source>普通账号</source>
        <translation>Personal account</translation>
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
        <source>个性签名</source>
        <translation>Signature</translation>
    </message>
    <message>
        <source>网站链接</source>
        <translation>Website URL</translation>
    </message>
    <message>
        <source>联系邮箱</source>
        <translation>Contact email</translation>
    </message>
    <message>
        <source>账号资料</source>
        <translation>Account profile</translation>
    </message>
    <message>
        <source>无法移动到顶置区域，请先取消其他账号的顶置</source>
        <translation>Cannot move into the pinned area. Unpin the target account first.</translation>
    </message>
    <message>
        <source>顶置账号无法拖动，请先取消顶置</source>
        <translation>Pinned accounts cannot be dragged. Unpin them first.</translation>
    </message>
    <message>
        <source>墨西哥</source>
        <translation>Mexico</translation>
    </message>
    <message>
        <source>巴西</source>
        <translation>Brazil</translation>
    </message>
    <message>
        <source>印度</source>
        <translation>India</translation>
    </message>
    <message>
        <source>俄罗斯</source>
        <translation>Russia</translation>
    </message>
    <message>
        <source>阿联酋</source>
        <translation>United Arab Emirates</translation>
    </message>
    <message>
        <source>沙特阿拉伯</source>
        <translation>Saudi Arabia</translation>
    </message>
    <message>
        <source>新西兰</source>
        <translation>New Zealand</translation>
    </message>
    <message>
        <source>荷兰</source>
        <translation>Netherlands</translation>
    </message>
    <message>
        <source>土耳其</source>
        <translation>Turkey</translation>
    </message>
    <message>
        <source>波兰</source>
        <translation>Poland</translation>
    </message>
    <message>
        <source>葡萄牙</source>
        <translation>Portugal</translation>
    </message>
    <message>
        <source>阿根廷</source>
        <translation>Argentina</translation>
    </message>
    <message>
        <source>哥伦比亚</source>
        <translation>Colombia</translation>
    </message>
    <message>
        <source>埃及</source>
        <translation>Egypt</translation>
    </message>
    <message>
        <source>南非</source>
        <translation>South Africa</translation>
    </message>
    <message>
        <source>柬埔寨</source>
        <translation>Cambodia</translation>
    </message>
    <message>
        <source>中国香港</source>
        <translation>Hong Kong, China</translation>
    </message>
</context>
<context>
    <name>AccountRules</name>
    <message>
        <source>账号名称: </source>
        <translation>Account Name: </translation>
    </message>
    <message>
        <source>邮箱: </source>
        <translation>Email: </translation>
    </message>
    <message>
        <source>地区: </source>
        <translation>Region: </translation>
    </message>
    <message>
        <source>状态: </source>
        <translation>Status: </translation>
    </message>
    <message>
        <source>当前账号</source>
        <translation>Current account</translation>
    </message>
    <message>
        <source> 当前不可执行该操作：</source>
        <translation> cannot perform this action: </translation>
    </message>
    <message>
        <source>账号</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>当前用户已注销</source>
        <translation>Current user deactivated</translation>
    </message>
    <message>
        <source>不可聊天</source>
        <translation>Chat blocked</translation>
    </message>
    <message>
        <source>当前账号不可打开聊天面板</source>
        <translation>This account cannot open chat</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>Reason</translation>
    </message>
    <message>
        <source>已禁用</source>
        <translation>Disabled</translation>
    </message>
    <message>
        <source>代理</source>
        <translation>Proxy</translation>
    </message>
    <message>
        <source>请输入用户名</source>
        <translation>Enter a username</translation>
    </message>
    <message>
        <source>用户名最多 30 个字符</source>
        <translation>Username can be up to 30 characters</translation>
    </message>
    <message>
        <source>用户名只能包含字母、数字、下划线和点</source>
        <translation>Username can contain only letters, numbers, underscores, and dots</translation>
    </message>
    <message>
        <source>请输入昵称</source>
        <translation>Enter a nickname</translation>
    </message>
    <message>
        <source>昵称最多 30 个字符</source>
        <translation>Nickname can be up to 30 characters</translation>
    </message>
    <message>
        <source>请输入有效的邮箱地址</source>
        <translation>Enter a valid email address</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>以下资料未更新成功：%1</source>
        <translation>These profile fields were not updated: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>部分资料更新失败，请稍后重试</source>
        <translation>Some profile updates failed. Please try again later.</translation>
    </message>
</context>
<context>
    <name>ApiService</name>
    <message>
        <source>服务器响应内容过大，已停止接收</source>
        <translation>The server&apos;s reply is too large; receiving stopped</translation>
    </message>
    <message>
        <source>网络连接失败</source>
        <translation>Network connection failed</translation>
    </message>
    <message>
        <source>更新个人信息失败</source>
        <translation>Failed to update profile</translation>
    </message>
    <message>
        <source>更新偏好设置失败</source>
        <translation>Failed to update preferences</translation>
    </message>
</context>
<context>
    <name>AppConnectivity</name>
    <message>
        <source>请求成功</source>
        <translation>Request succeeded</translation>
    </message>
    <message>
        <source>连接超时</source>
        <translation>Connection timed out</translation>
    </message>
    <message>
        <source>服务器响应超时</source>
        <translation>Server response timed out</translation>
    </message>
    <message>
        <source>请求发送超时</source>
        <translation>Request send timed out</translation>
    </message>
    <message>
        <source>登录鉴权失效</source>
        <translation>Sign-in authorization expired</translation>
    </message>
    <message>
        <source>服务端异常</source>
        <translation>Server error</translation>
    </message>
    <message>
        <source>网络连接不可用</source>
        <translation>Network connection unavailable</translation>
    </message>
</context>
<context>
    <name>AppConnectivityProvider</name>
    <message>
        <source>网络正常</source>
        <translation>Network OK</translation>
    </message>
    <message>
        <source>网络已断开</source>
        <translation>Network disconnected</translation>
    </message>
    <message>
        <source>服务不可用</source>
        <translation>Service unavailable</translation>
    </message>
    <message>
        <source>登录已失效</source>
        <translation>Sign-in expired</translation>
    </message>
    <message>
        <source>%1（%2: %3）</source>
        <translation>%1 (%2: %3)</translation>
    </message>
</context>
<context>
    <name>AppSettings</name>
    <message>
        <source>默认提示音</source>
        <translation>Default tone</translation>
    </message>
    <message>
        <source>经典通知提示音</source>
        <translation>Classic notification sound</translation>
    </message>
    <message>
        <source>钟声提示音</source>
        <translation>Chime tone</translation>
    </message>
    <message>
        <source>悦耳的钟声提醒</source>
        <translation>A soft bell reminder</translation>
    </message>
    <message>
        <source>消息提示音</source>
        <translation>Message ping</translation>
    </message>
    <message>
        <source>欢快的消息提示</source>
        <translation>A lively message alert</translation>
    </message>
    <message>
        <source>升级提示音</source>
        <translation>Level-up tone</translation>
    </message>
    <message>
        <source>游戏风格的升级提示</source>
        <translation>A game-style level-up cue</translation>
    </message>
    <message>
        <source>柔和提示音</source>
        <translation>Gentle tone</translation>
    </message>
    <message>
        <source>温和不打扰</source>
        <translation>Gentle and unobtrusive</translation>
    </message>
    <message>
        <source>清脆提示音</source>
        <translation>Crisp tone</translation>
    </message>
    <message>
        <source>简短清晰</source>
        <translation>Short and clear</translation>
    </message>
</context>
<context>
    <name>AppShell</name>
    <message>
        <source>设置已保存</source>
        <translation>Settings saved</translation>
    </message>
    <message>
        <source>退出登录？</source>
        <translation>Sign out?</translation>
    </message>
    <message>
        <source>退出后需要重新登录才能继续在此窗口处理私信。</source>
        <translation>You will need to sign in again to keep answering messages in this window.</translation>
    </message>
    <message>
        <source>退出登录</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>删除会话？</source>
        <translation>Delete conversation?</translation>
    </message>
    <message>
        <source>该会话及其消息将从工作台中移除，此操作无法撤销。</source>
        <translation>The conversation and its messages will be removed from this workstation. This cannot be undone.</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>打开新的工作区？</source>
        <translation>Open a new workspace?</translation>
    </message>
    <message>
        <source>将打开一个独立登录的新窗口。</source>
        <translation>A new window opens with its own sign-in.</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Ravovod 客服工作台</source>
        <translation>Ravovod customer workstation</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>正在保存...</source>
        <translation>Saving...</translation>
    </message>
    <message>
        <source>您好！下单时输入优惠码 SAVE20 可享 8 折优惠。</source>
        <translation>Hi! Use code SAVE20 for 20% off your next order.</translation>
    </message>
    <message>
        <source>加我 WhatsApp +1 555 0100，价格更优惠</source>
        <translation>Add me on WhatsApp +1 555 0100 for a better price</translation>
    </message>
    <message>
        <source>缺少消息 ID：举报页不会附带引用消息</source>
        <translation>Message id missing: the report opens without a quoted message</translation>
    </message>
    <message>
        <source>陈米娅</source>
        <translation>Mia Chen</translation>
    </message>
    <message>
        <source>对方账号不可用</source>
        <translation>The recipient&apos;s account is unavailable.</translation>
    </message>
</context>
<context>
    <name>CSConversationSearchCandidate</name>
    <message>
        <source>关系待确认</source>
        <translation>Relationship pending</translation>
    </message>
    <message>
        <source>访客</source>
        <translation>Visitor</translation>
    </message>
    <message>
        <source>已取关</source>
        <translation>Unfollowed</translation>
    </message>
    <message>
        <source>互关</source>
        <translation>Mutual</translation>
    </message>
    <message>
        <source>已关注</source>
        <translation>Following</translation>
    </message>
    <message>
        <source>粉丝</source>
        <translation>Follower</translation>
    </message>
</context>
<context>
    <name>ChatImage</name>
    <message>
        <source>图片不能超过 25MB，请压缩或更换图片</source>
        <translation>Image must be smaller than 25MB</translation>
    </message>
    <message>
        <source>无法识别该图片格式，请换一张 JPG/PNG/WEBP/GIF 图片</source>
        <translation>Unsupported image format. Use JPG, PNG, WEBP or GIF.</translation>
    </message>
    <message>
        <source>图片压缩后仍超过发送限制，请更换图片</source>
        <translation>Image is still too large after compression. Try another image.</translation>
    </message>
</context>
<context>
    <name>ChatSendFailure</name>
    <message>
        <source>账号状态异常或被限制收发消息，请在 TikTok 内申诉或更换账号</source>
        <translation>This account is restricted from sending messages. Appeal or switch accounts.</translation>
    </message>
    <message>
        <source>登录态失效，请刷新账号连接后重试</source>
        <translation>Login session is invalid. Refresh the account connection and retry.</translation>
    </message>
    <message>
        <source>会话不存在或已失效，请刷新会话后重新发起</source>
        <translation>The conversation is missing or expired. Refresh and start it again.</translation>
    </message>
    <message>
        <source>会话信息异常或已过期，请刷新会话后重试</source>
        <translation>Conversation data is out of date. Refresh and retry.</translation>
    </message>
    <message>
        <source>当前客户端版本不支持该操作，请升级后重试</source>
        <translation>This client version does not support the operation. Please upgrade.</translation>
    </message>
    <message>
        <source>TikTok 服务暂时繁忙，请稍后重试</source>
        <translation>TikTok is temporarily unavailable. Please retry shortly.</translation>
    </message>
    <message>
        <source>设备未绑定该账号，请在 TikTok App 内重新登录</source>
        <translation>This device is not bound to the account. Sign in again in the TikTok app.</translation>
    </message>
    <message>
        <source>内容可能触发社区准则或风控拦截，请修改内容或降低频率后重试</source>
        <translation>The content may trigger community guidelines or risk control. Edit it or slow down and retry.</translation>
    </message>
    <message>
        <source>内容可能触发社区准则或风控拦截，可点击失败消息下方的“申诉”提交复核；请勿重复发送相同内容</source>
        <translation>The content may trigger community guidelines. Tap “Appeal” under the failed message to request a review; do not resend the same content.</translation>
    </message>
    <message>
        <source>对方尚未接受消息请求，接受前只能发送一条，请等待对方接受</source>
        <translation>The recipient has not accepted your message request. Only one message is allowed before that.</translation>
    </message>
    <message>
        <source>对方已限制或拉黑当前账号，无法继续发送</source>
        <translation>The recipient has restricted or blocked this account.</translation>
    </message>
    <message>
        <source>对方已关闭私信权限，无法接收消息；请对方在 TikTok 设置中开启私信后再发（仅影响该会话）</source>
        <translation>The recipient has turned off DM permissions. Ask them to enable DMs in TikTok settings before retrying (this conversation only).</translation>
    </message>
    <message>
        <source>当前账号不在该群聊中</source>
        <translation>This account is not a member of the group chat.</translation>
    </message>
    <message>
        <source>已超过撤回时限，无法撤回</source>
        <translation>The recall time limit has passed.</translation>
    </message>
    <message>
        <source>发送过于频繁，请等待 1–2 秒后再发送</source>
        <translation>Sending too fast. Please wait 1–2 seconds and retry.</translation>
    </message>
    <message>
        <source>消息不存在或尚未同步，请刷新会话</source>
        <translation>The message is missing or not synced yet. Refresh the conversation.</translation>
    </message>
    <message>
        <source>请求重复或已过期，请刷新会话后重试</source>
        <translation>The request is duplicated or expired. Refresh and retry.</translation>
    </message>
    <message>
        <source>置顶消息数量已超限，请先取消其它置顶</source>
        <translation>Too many pinned messages. Unpin another message first.</translation>
    </message>
    <message>
        <source>账号业务权限不足，请检查账号权限</source>
        <translation>The account lacks the required business permission.</translation>
    </message>
    <message>
        <source>发送请求失败，请检查私信连接后重试</source>
        <translation>The send request failed. Check the DM connection and try again.</translation>
    </message>
    <message>
        <source>发送失败，请刷新会话后重试</source>
        <translation>Send failed. Refresh the conversation and retry.</translation>
    </message>
    <message>
        <source>申诉</source>
        <translation>Appeal</translation>
    </message>
</context>
<context>
    <name>ChatUserProfile</name>
    <message>
        <source>访客</source>
        <translation>Visitor</translation>
    </message>
    <message>
        <source>已取关</source>
        <translation>Unfollowed</translation>
    </message>
    <message>
        <source>互关</source>
        <translation>Mutual</translation>
    </message>
    <message>
        <source>已关注</source>
        <translation>Following</translation>
    </message>
    <message>
        <source>粉丝</source>
        <translation>Follower</translation>
    </message>
    <message>
        <source>关系待确认</source>
        <translation>Relationship pending</translation>
    </message>
    <message>
        <source>该会话用户已被注销，暂不可发送消息</source>
        <translation>This conversation user has been deactivated and cannot receive direct messages right now.</translation>
    </message>
</context>
<context>
    <name>ConversationStore</name>
    <message>
        <source>accountId 不能为空</source>
        <translation>accountId cannot be empty.</translation>
    </message>
    <message>
        <source>目标用户 UID 不能为空</source>
        <translation>The target TikTok UID cannot be empty.</translation>
    </message>
    <message>
        <source>创建会话成功，但未返回会话数据</source>
        <translation>The conversation was created, but no conversation payload was returned.</translation>
    </message>
    <message>
        <source>创建会话结果缺少 conversation_id</source>
        <translation>The conversation was created, but conversation_id is missing.</translation>
    </message>
    <message>
        <source>创建会话成功，但本地未能接管新会话快照</source>
        <translation>The conversation was created, but the local cache could not materialize the new conversation.</translation>
    </message>
    <message>
        <source>未能定位已有会话</source>
        <translation>The existing conversation could not be located.</translation>
    </message>
    <message>
        <source>创建会话成功，但未能定位到新会话</source>
        <translation>The conversation was created, but the new conversation could not be located.</translation>
    </message>
    <message>
        <source>删除会话失败</source>
        <translation>Failed to delete the conversation.</translation>
    </message>
    <message>
        <source>举报参数不完整</source>
        <translation>Report parameters are incomplete</translation>
    </message>
    <message>
        <source>当前关系卡片缺少 TikTok UID，暂时无法创建私信会话</source>
        <translation>This relationship card is missing the target TikTok UID, so a DM conversation cannot be created yet.</translation>
    </message>
    <message>
        <source>当前会话缺少可批准的消息请求上下文，请先刷新会话列表后重试</source>
        <translation>This conversation has no message request context to approve. Refresh the conversation list and try again.</translation>
    </message>
    <message>
        <source>当前会话缺少可删除的消息请求上下文，请先刷新会话列表后重试</source>
        <translation>This conversation has no message request context to delete. Refresh the conversation list and try again.</translation>
    </message>
    <message>
        <source>加载会话失败</source>
        <translation>Failed to load conversations.</translation>
    </message>
</context>
<context>
    <name>DesktopActions</name>
    <message>
        <source>无法打开链接：系统中没有可以打开它的浏览器或程序</source>
        <translation>Cannot open the link: no browser or program on this system can open it</translation>
    </message>
</context>
<context>
    <name>DesktopAlerts</name>
    <message>
        <source>收到一条图片/贴纸消息</source>
        <translation>Received an image or sticker message</translation>
    </message>
    <message>
        <source>收到一条视频消息</source>
        <translation>Received a video message</translation>
    </message>
    <message>
        <source>收到一条语音消息</source>
        <translation>Received a voice message</translation>
    </message>
    <message>
        <source>收到一条文件消息</source>
        <translation>Received a file message</translation>
    </message>
    <message>
        <source>你收到了一条新私信</source>
        <translation>You received a new direct message</translation>
    </message>
    <message>
        <source>账号 %1</source>
        <translation>Account %1</translation>
    </message>
    <message>
        <source>新消息提醒</source>
        <translation>New message alert</translation>
    </message>
    <message>
        <source>%1 发来新私信</source>
        <translation>%1 sent a new direct message</translation>
    </message>
    <message>
        <source>收到新的 TikTok 私信</source>
        <translation>Received a new TikTok direct message</translation>
    </message>
    <message>
        <source>%1 在离线期间发来私信</source>
        <translation>%1 sent you a message while you were away</translation>
    </message>
    <message>
        <source>离线期间收到新的 TikTok 私信</source>
        <translation>You received a TikTok direct message while away</translation>
    </message>
    <message>
        <source> · 本会话还有 %1 条未读消息</source>
        <translation> · %1 unread messages in this conversation</translation>
    </message>
</context>
<context>
    <name>DesktopResourceProxyService</name>
    <message>
        <source>正在检测资源出口...</source>
        <translation>Detecting route...</translation>
    </message>
    <message>
        <source>未检测到可用的本地代理出口</source>
        <translation>No local proxy route detected</translation>
    </message>
    <message>
        <source>当前跟随%1</source>
        <translation>Using %1</translation>
    </message>
    <message>
        <source>如果代理客户端已经开启，请确认它暴露了 HTTP 或 Mixed 端口，桌面端会自动探测并接管资源访问与工作台后端访问。</source>
        <translation>If your proxy client is already running, make sure its HTTP or Mixed port is enabled so the desktop app can detect it automatically for resource loading and workstation backend access.</translation>
    </message>
    <message>
        <source>出口: %1</source>
        <translation>Endpoint: %1</translation>
    </message>
    <message>
        <source>头像、贴纸、聊天缩略图、Google 翻译/Google 兜底，以及工作台后端 API / WebSocket 请求都会自动跟随这条出口访问，无需再依赖 TUN/全局模式。</source>
        <translation>Avatar, sticker, chat preview, Google Translate, and workstation backend API/WebSocket requests will automatically follow this route without requiring TUN/global mode.</translation>
    </message>
</context>
<context>
    <name>DmLineRules</name>
    <message>
        <source>账号已封禁，无法连接 DM</source>
        <translation>This account is banned and cannot connect to DM</translation>
    </message>
    <message>
        <source>账号未激活，无法连接 DM</source>
        <translation>This account is inactive and cannot connect to DM</translation>
    </message>
    <message>
        <source>账号已离线，无法连接 DM</source>
        <translation>This account is offline and cannot connect to DM</translation>
    </message>
    <message>
        <source>账号状态异常，无法连接 DM</source>
        <translation>This account has an abnormal status and cannot connect to DM</translation>
    </message>
    <message>
        <source>TikTok WebSocket 已连接（直连）</source>
        <translation>TikTok WebSocket connected (direct)</translation>
    </message>
</context>
<context>
    <name>HistoryLoader</name>
    <message>
        <source>WebSocket 未连接</source>
        <translation>WebSocket is not connected.</translation>
    </message>
    <message>
        <source>WebSocket 请求超时</source>
        <translation>WebSocket request timed out.</translation>
    </message>
    <message>
        <source>加载消息失败</source>
        <translation>Failed to load messages.</translation>
    </message>
    <message>
        <source>会话历史加载失败，请稍后重试：</source>
        <translation>Failed to load conversation history. Please try again later: </translation>
    </message>
    <message>
        <source>加载更早消息失败，请稍后重试</source>
        <translation>Failed to load earlier messages. Please try again later.</translation>
    </message>
    <message>
        <source>没有更多可加载的历史消息</source>
        <translation>No more earlier messages</translation>
    </message>
</context>
<context>
    <name>LiveChat</name>
    <message>
        <source>我</source>
        <translation>Me</translation>
    </message>
    <message>
        <source>发送中</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>消息已撤回</source>
        <translation>Message recalled</translation>
    </message>
    <message>
        <source>撤回失败</source>
        <translation>Recall failed</translation>
    </message>
    <message>
        <source>删除消息失败</source>
        <translation>Failed to delete the message</translation>
    </message>
    <message>
        <source>点赞结果待确认，请刷新会话</source>
        <translation>Reaction result is unconfirmed. Refresh to verify.</translation>
    </message>
    <message>
        <source>申诉参数不完整</source>
        <translation>Appeal parameters are incomplete</translation>
    </message>
    <message>
        <source>找不到该消息，请刷新会话后重试</source>
        <translation>Message not found. Refresh and try again.</translation>
    </message>
    <message>
        <source>该消息当前不支持申诉</source>
        <translation>This message is not eligible for an appeal.</translation>
    </message>
    <message>
        <source>申诉提交失败：</source>
        <translation>Failed to submit the appeal: </translation>
    </message>
    <message>
        <source>申诉提交失败，请稍后重试</source>
        <translation>Failed to submit the appeal.</translation>
    </message>
    <message>
        <source>图片不能超过 700KB</source>
        <translation>Image must be under 700KB</translation>
    </message>
    <message>
        <source>语音源文件不能超过 10MB</source>
        <translation>Audio source must be under 10MB</translation>
    </message>
    <message>
        <source>发送媒体消息失败</source>
        <translation>Failed to send the media message</translation>
    </message>
    <message>
        <source>等待 TikTok 服务器确认</source>
        <comment>media</comment>
        <translation>Waiting for confirmation</translation>
    </message>
    <message>
        <source>结果待确认，请刷新核对</source>
        <translation>Delivery unconfirmed</translation>
    </message>
    <message>
        <source>消息发送失败</source>
        <translation>Failed to send the message</translation>
    </message>
    <message>
        <source>结果待确认，请刷新核对，不要重复发送</source>
        <translation>Delivery is unconfirmed. Refresh to verify; do not resend.</translation>
    </message>
    <message>
        <source>消息已提交但结果待确认，请刷新会话核对</source>
        <comment>send</comment>
        <translation>The message was submitted but delivery is unconfirmed. Refresh the conversation to verify.</translation>
    </message>
    <message>
        <source>等待 TikTok 服务器确认</source>
        <translation>Waiting for TikTok confirmation</translation>
    </message>
    <message>
        <source>发送结果待确认，请刷新会话核对，不要重复发送</source>
        <translation>Delivery is unconfirmed. Refresh to verify; do not resend.</translation>
    </message>
    <message>
        <source>消息发送失败：</source>
        <translation>Failed to send the message: </translation>
    </message>
    <message>
        <source>重发参数不完整，请刷新会话后重试</source>
        <translation>Missing retry parameters. Refresh and retry.</translation>
    </message>
    <message>
        <source>消息已不在当前会话缓存中，请刷新会话后重试</source>
        <translation>The message is no longer cached. Refresh and retry.</translation>
    </message>
    <message>
        <source>消息状态已变化，请刷新会话后重试</source>
        <translation>The message state changed. Refresh and retry.</translation>
    </message>
    <message>
        <source>该消息类型不支持直接重发，请重新选择文件发送</source>
        <translation>This message type cannot be retried directly. Send the file again.</translation>
    </message>
    <message>
        <source>该消息正在申诉审核中，请等待平台处理，不要重复发送相同内容</source>
        <translation>This message is under appeal review. Wait for the result and do not resend the same content.</translation>
    </message>
    <message>
        <source>消息重发失败</source>
        <translation>Failed to resend the message</translation>
    </message>
    <message>
        <source>消息已提交，等待 TikTok 服务器确认</source>
        <translation>The message was submitted and is awaiting TikTok confirmation.</translation>
    </message>
    <message>
        <source>消息已提交但结果待确认，请刷新会话核对</source>
        <comment>resend</comment>
        <translation>The message was submitted but delivery is unconfirmed. Refresh to verify.</translation>
    </message>
    <message>
        <source>重发结果待确认，请刷新会话核对，不要重复发送</source>
        <translation>Resend result is unconfirmed. Refresh to verify; do not resend.</translation>
    </message>
    <message>
        <source>消息重发失败：</source>
        <translation>Failed to resend the message: </translation>
    </message>
    <message>
        <source>应用退出时仍在发送，请确认后重发</source>
        <translation>Still sending when the app closed. Check, then resend.</translation>
    </message>
    <message>
        <source>消息未发出：后台没有这次发送的记录，可以重发</source>
        <translation>Not sent: the server has no record of this send. You can resend it.</translation>
    </message>
    <message>
        <source>消息未发出，可以重发</source>
        <translation>The message was not sent. You can resend it.</translation>
    </message>
</context>
<context>
    <name>LoginErrorHandling</name>
    <message>
        <source>请先完成滑动验证</source>
        <translation>Please complete the slider verification first</translation>
    </message>
    <message>
        <source>验证码已失效，请重新验证</source>
        <translation>Verification expired. Please try again.</translation>
    </message>
    <message>
        <source>账号已被临时锁定，请稍后再试</source>
        <translation>Account temporarily locked. Try again later.</translation>
    </message>
    <message>
        <source>当前网络环境访问受限</source>
        <translation>Access from this network is restricted.</translation>
    </message>
    <message>
        <source>账号状态异常，请联系管理员</source>
        <comment>refusal type</comment>
        <translation>Account status issue. Contact your administrator.</translation>
    </message>
    <message>
        <source>用户名或密码错误</source>
        <translation>Incorrect username or password.</translation>
    </message>
    <message>
        <source>登录失败，请稍后重试</source>
        <comment>refusal type</comment>
        <translation>Login failed. Please try again later.</translation>
    </message>
    <message>
        <source>用户名或密码错误，请重试</source>
        <translation>Incorrect username or password. Please try again.</translation>
    </message>
    <message>
        <source>账号已被锁定，请稍后再试</source>
        <translation>This account is locked. Please try again later.</translation>
    </message>
    <message>
        <source>IP地址被限制，请联系管理员</source>
        <translation>This IP address is restricted. Please contact your administrator.</translation>
    </message>
    <message>
        <source>账号状态异常，请联系管理员</source>
        <comment>keyword</comment>
        <translation>Account status is abnormal. Please contact your administrator.</translation>
    </message>
    <message>
        <source>验证码验证失败，请重试</source>
        <translation>Captcha verification failed. Please try again.</translation>
    </message>
    <message>
        <source>网络连接失败，请检查网络设置</source>
        <translation>Network connection failed. Please check your network settings.</translation>
    </message>
    <message>
        <source>请求超时，请稍后重试</source>
        <translation>Request timed out. Please try again later.</translation>
    </message>
    <message>
        <source>登录失败，请稍后重试</source>
        <comment>keyword</comment>
        <translation>Sign-in failed. Please try again later.</translation>
    </message>
    <message>
        <source>约%1小时</source>
        <translation>about %1 hour(s)</translation>
    </message>
    <message>
        <source>约%1分钟</source>
        <translation>about %1 minute(s)</translation>
    </message>
    <message>
        <source>%1秒</source>
        <translation>%1 second(s)</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>请联系系统管理员</source>
        <translation>Please contact the system administrator</translation>
    </message>
    <message>
        <source>由于多次登录失败，账号已被临时锁定，请%1后再试</source>
        <translation>Too many failed sign-in attempts. This account is temporarily locked. Try again in %1.</translation>
    </message>
    <message>
        <source>账号已被锁定</source>
        <translation>Account locked</translation>
    </message>
    <message>
        <source>IP地址被限制</source>
        <translation>IP address restricted</translation>
    </message>
    <message>
        <source>账号状态异常</source>
        <translation>Account status issue</translation>
    </message>
    <message>
        <source>登录失败</source>
        <translation>Login failed</translation>
    </message>
    <message>
        <source>系统错误</source>
        <translation>System error</translation>
    </message>
    <message>
        <source>是否重新尝试登录？</source>
        <translation>Retry sign-in now?</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Ravovod - 客服工作台</source>
        <translation>Ravovod - Customer Workstation</translation>
    </message>
</context>
<context>
    <name>MessagePlaceholder</name>
    <message>
        <source>[图片]</source>
        <translation>[Image]</translation>
    </message>
    <message>
        <source>[表情]</source>
        <translation>[Sticker]</translation>
    </message>
    <message>
        <source>[视频]</source>
        <translation>[Video]</translation>
    </message>
    <message>
        <source>[语音]</source>
        <translation>[Voice]</translation>
    </message>
    <message>
        <source>[非文本消息]</source>
        <translation>[Non-text message]</translation>
    </message>
</context>
<context>
    <name>NotificationCenter</name>
    <message>
        <source>TikTok 私信</source>
        <translation>TikTok DM</translation>
    </message>
    <message>
        <source>有 %1 条未读私信</source>
        <translation>%1 unread direct messages</translation>
    </message>
    <message>
        <source>TikTok账号消息</source>
        <translation>TikTok account alerts</translation>
    </message>
    <message>
        <source>主管消息</source>
        <translation>Supervisor notices</translation>
    </message>
    <message>
        <source>系统消息</source>
        <translation>System alerts</translation>
    </message>
</context>
<context>
    <name>NotificationService</name>
    <message>
        <source>打开消息</source>
        <translation>Open message</translation>
    </message>
    <message>
        <source>新消息提醒</source>
        <translation>New message</translation>
    </message>
    <message>
        <source>你收到了一条新消息</source>
        <translation>You received a new message</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System settings</translation>
    </message>
    <message>
        <source>通知功能可用，当前提示音：%1</source>
        <translation>Notifications are working. Current sound: %1</translation>
    </message>
    <message>
        <source>通知功能可用。</source>
        <translation>Notifications are working.</translation>
    </message>
    <message>
        <source>测试通知</source>
        <translation>Test notification</translation>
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
    <name>PasswordStrength</name>
    <message>
        <source>弱（常见密码）</source>
        <translation>Weak (common password)</translation>
    </message>
    <message>
        <source>弱</source>
        <translation>Weak</translation>
    </message>
    <message>
        <source>中等</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>强</source>
        <translation>Strong</translation>
    </message>
</context>
<context>
    <name>ProxyRoute</name>
    <message>
        <source>应用全局代理</source>
        <translation>the app global proxy</translation>
    </message>
    <message>
        <source>Windows 系统代理</source>
        <translation>Windows system proxy</translation>
    </message>
    <message>
        <source>环境变量代理</source>
        <translation>environment proxy</translation>
    </message>
    <message>
        <source>WinHTTP 代理</source>
        <translation>WinHTTP proxy</translation>
    </message>
    <message>
        <source>自动探测到的本地代理端口</source>
        <translation>a detected localhost proxy port</translation>
    </message>
</context>
<context>
    <name>RelationshipRecords</name>
    <message>
        <source>未知用户</source>
        <translation>Unknown user</translation>
    </message>
</context>
<context>
    <name>SessionService</name>
    <message>
        <source>获取会话列表失败: 账号数据格式错误</source>
        <translation>Failed to load the session list: the account data is malformed</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>工作台已在运行，但未能把它的窗口调到前面</source>
        <translation>The workstation is already running, but its window could not be brought forward</translation>
    </message>
</context>
<context>
    <name>SystemMonitor</name>
    <message>
        <source>等待系统监控完成首次采样</source>
        <translation>Waiting for the first monitor sample</translation>
    </message>
    <message>
        <source>监控不可用</source>
        <translation>Monitor unavailable</translation>
    </message>
    <message>
        <source>系统异常</source>
        <translation>System abnormal</translation>
    </message>
    <message>
        <source>部分服务异常</source>
        <translation>Partial service issues</translation>
    </message>
    <message>
        <source>正常运行</source>
        <translation>Running normally</translation>
    </message>
    <message>
        <source>不可用</source>
        <translation>Unavailable</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>过高</source>
        <translation>High</translation>
    </message>
</context>
<context>
    <name>TikTokNotice</name>
    <message>
        <source>%1 发来一条通知</source>
        <translation>%1 sent a new notification</translation>
    </message>
    <message>
        <source>%1 点赞了你的内容</source>
        <translation>%1 liked your content</translation>
    </message>
    <message>
        <source>%1 评论了你的内容</source>
        <translation>%1 commented on your content</translation>
    </message>
    <message>
        <source>%1 回复了你的评论</source>
        <translation>%1 replied to your comment</translation>
    </message>
    <message>
        <source>%1 提及了你</source>
        <translation>%1 mentioned you</translation>
    </message>
    <message>
        <source>%1 关注了你</source>
        <translation>%1 followed you</translation>
    </message>
    <message>
        <source>收到一条 TikTok 通知 通知</source>
        <translation>Received a TikTok notification notification</translation>
    </message>
    <message>
        <source>收到一条 TikTok 点赞 通知</source>
        <translation>Received a TikTok like notification</translation>
    </message>
    <message>
        <source>收到一条 TikTok 评论 通知</source>
        <translation>Received a TikTok comment notification</translation>
    </message>
    <message>
        <source>收到一条 TikTok 回复 通知</source>
        <translation>Received a TikTok reply notification</translation>
    </message>
    <message>
        <source>收到一条 TikTok 提及 通知</source>
        <translation>Received a TikTok mention notification</translation>
    </message>
    <message>
        <source>收到一条 TikTok 关注 通知</source>
        <translation>Received a TikTok follow notification</translation>
    </message>
    <message>
        <source>收到 TikTok 通知</source>
        <translation>Received a TikTok notification</translation>
    </message>
    <message>
        <source>TikTok 用户</source>
        <translation>TikTok user</translation>
    </message>
    <message>
        <source>用户 %1</source>
        <translation>User %1</translation>
    </message>
    <message>
        <source>，目标：%1</source>
        <translation>, target: %1</translation>
    </message>
</context>
<context>
    <name>TranslationSettings</name>
    <message>
        <source>自动检测</source>
        <translation>Auto detect</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>英语</source>
        <translation>English</translation>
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
        <source>葡萄牙语</source>
        <translation>Portuguese</translation>
    </message>
    <message>
        <source>法语</source>
        <translation>French</translation>
    </message>
    <message>
        <source>德语</source>
        <translation>German</translation>
    </message>
    <message>
        <source>泰语</source>
        <translation>Thai</translation>
    </message>
    <message>
        <source>越南语</source>
        <translation>Vietnamese</translation>
    </message>
    <message>
        <source>印尼语</source>
        <translation>Indonesian</translation>
    </message>
    <message>
        <source>阿拉伯语</source>
        <translation>Arabic</translation>
    </message>
    <message>
        <source>俄语</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>AI 翻译</source>
        <translation>AI Translate</translation>
    </message>
    <message>
        <source>使用服务端用户 AI 配置</source>
        <translation>Uses the server-side user AI configuration</translation>
    </message>
    <message>
        <source>Google 翻译</source>
        <translation>Google Translate</translation>
    </message>
    <message>
        <source>无需本地密钥；需可访问 Google</source>
        <translation>No local key required; Google must be reachable</translation>
    </message>
    <message>
        <source>百度翻译</source>
        <translation>Baidu Translate</translation>
    </message>
    <message>
        <source>需要配置 AppID 和密钥</source>
        <translation>Requires AppID and secret key</translation>
    </message>
    <message>
        <source>有道翻译</source>
        <translation>Youdao Translate</translation>
    </message>
    <message>
        <source>需要配置 AppKey 和密钥</source>
        <translation>Requires AppKey and secret key</translation>
    </message>
    <message>
        <source>DeepL 翻译</source>
        <translation>DeepL Translate</translation>
    </message>
    <message>
        <source>需要配置 API Key</source>
        <translation>Requires an API key</translation>
    </message>
    <message>
        <source>自定义翻译引擎</source>
        <translation>Custom translation engine</translation>
    </message>
</context>
<context>
    <name>UpdateProvider</name>
    <message>
        <source>没有可用的更新信息</source>
        <translation>No update information available</translation>
    </message>
    <message>
        <source>下载失败</source>
        <translation>Download failed</translation>
    </message>
    <message>
        <source>安装失败</source>
        <translation>Installation failed</translation>
    </message>
    <message>
        <source>最新</source>
        <translation>Latest</translation>
    </message>
    <message>
        <source>有新版本</source>
        <translation>Update available</translation>
    </message>
    <message>
        <source>有新版本 %1</source>
        <translation>Update %1 available</translation>
    </message>
    <message>
        <source>检查失败</source>
        <translation>Check failed</translation>
    </message>
    <message>
        <source>尚未检查更新</source>
        <translation>Not checked yet</translation>
    </message>
    <message>
        <source>检查更新失败</source>
        <translation>Update check failed</translation>
    </message>
    <message>
        <source>检查更新失败：%1</source>
        <translation>Update check failed: %1</translation>
    </message>
</context>
<context>
    <name>UpdateService</name>
    <message>
        <source>更新文件不存在</source>
        <translation>The update file does not exist</translation>
    </message>
    <message>
        <source>当前平台不支持应用内安装</source>
        <translation>In-app installation is not supported on this platform</translation>
    </message>
    <message>
        <source>更新服务器 URL 未配置</source>
        <translation>The update server URL is not configured</translation>
    </message>
    <message>
        <source>更新服务器地址无效</source>
        <translation>The update server address is invalid</translation>
    </message>
    <message>
        <source>更新服务器必须使用 HTTPS</source>
        <translation>The update server must use HTTPS</translation>
    </message>
    <message>
        <source>服务器返回错误: </source>
        <translation>Server returned an error: </translation>
    </message>
    <message>
        <source>更新信息过大</source>
        <translation>The update information is too large</translation>
    </message>
    <message>
        <source>更新地址无效</source>
        <translation>The update address is invalid</translation>
    </message>
    <message>
        <source>更新地址必须使用 HTTPS</source>
        <translation>The update address must use HTTPS</translation>
    </message>
    <message>
        <source>下载失败: </source>
        <translation>Download failed: </translation>
    </message>
    <message>
        <source>更新包超过大小上限</source>
        <translation>The update package exceeds the size limit</translation>
    </message>
    <message>
        <source>更新下载超时</source>
        <translation>The update download timed out</translation>
    </message>
    <message>
        <source>更新信息缺少 MD5，无法校验更新包</source>
        <translation>The update information has no MD5, so the package cannot be verified</translation>
    </message>
    <message>
        <source>文件校验失败：MD5 不匹配</source>
        <translation>File verification failed: MD5 mismatch</translation>
    </message>
    <message>
        <source>当前安装范围为所有用户安装，升级需要管理员确认，应用内不会直接静默覆盖。</source>
        <translation>This installation is for all users. Upgrading needs an administrator&apos;s confirmation, so the app will not overwrite it silently.</translation>
    </message>
    <message>
        <source>本地没有可安装的更新包</source>
        <translation>No downloaded update package to install</translation>
    </message>
    <message>
        <source>请在主窗口中安装更新</source>
        <translation>Install the update from the main window</translation>
    </message>
    <message>
        <source>更新包位置无效，已清除下载记录</source>
        <translation>The update package is not where it should be; the download record was cleared</translation>
    </message>
</context>
<context>
    <name>WebSocketProvider</name>
    <message>
        <source>已断开</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>连接中...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>重连中... (%1s)</source>
        <translation>Reconnecting... (%1s)</translation>
    </message>
    <message>
        <source>连接错误</source>
        <translation>Connection error</translation>
    </message>
    <message>
        <source>WebSocket未连接</source>
        <translation>WebSocket not connected</translation>
    </message>
    <message>
        <source>WebSocket连接中...</source>
        <translation>WebSocket connecting...</translation>
    </message>
    <message>
        <source>WebSocket重连中... (%1s)</source>
        <translation>WebSocket reconnecting... (%1s)</translation>
    </message>
    <message>
        <source>WebSocket连接错误</source>
        <translation>WebSocket connection error</translation>
    </message>
    <message>
        <source>WebSocket状态未知</source>
        <translation>WebSocket state unknown</translation>
    </message>
    <message>
        <source>延迟: %1ms</source>
        <translation>Latency: %1 ms</translation>
    </message>
    <message>
        <source>已发送: %1</source>
        <translation>Sent: %1</translation>
    </message>
    <message>
        <source>已接收: %1</source>
        <translation>Received: %1</translation>
    </message>
</context>
<context>
    <name>WindowRegistry</name>
    <message>
        <source>客服工作台 #%1</source>
        <translation>Customer workspace #%1</translation>
    </message>
</context>
<context>
    <name>WindowService</name>
    <message>
        <source>关闭当前工作台</source>
        <translation>Close current workspace</translation>
    </message>
    <message>
        <source>关闭应用</source>
        <translation>Exit application</translation>
    </message>
    <message>
        <source>确定要关闭当前客服工作台吗？关闭后可通过托盘重新新建。</source>
        <translation>Close the current customer workspace? You can create it again from the tray later.</translation>
    </message>
    <message>
        <source>确定要退出应用吗？</source>
        <translation>Are you sure you want to exit the application?</translation>
    </message>
    <message>
        <source>关闭工作台</source>
        <translation>Close workspace</translation>
    </message>
    <message>
        <source>退出应用</source>
        <translation>Exit app</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message numerus="yes">
        <source>%n 条消息仍在发送中，结果未知。关闭后它们会标为发送失败，重新打开后可确认并重发。</source>
        <translation>
            <numerusform>%n message is still sending and its result is unknown. Closing marks it as failed; after reopening you can check and resend it.</numerusform>
            <numerusform>%n messages are still sending and their result is unknown. Closing marks them as failed; after reopening you can check and resend them.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WorkstationNotice</name>
    <message>
        <source>系统消息</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>管理员</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>主管消息</source>
        <translation>Supervisor notice</translation>
    </message>
</context>
<context>
    <name>WorkstationNotices</name>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>客服账号数据同步状态已更新</source>
        <translation>The customer service account sync status has been updated.</translation>
    </message>
    <message>
        <source>账号同步状态</source>
        <translation>Account sync status</translation>
    </message>
    <message>
        <source>客服安全策略或账号状态已更新</source>
        <translation>Customer service security policies or account status have been updated.</translation>
    </message>
    <message>
        <source>客服安全提醒</source>
        <translation>Customer service security alert</translation>
    </message>
    <message>
        <source>系统消息</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>欢迎使用Ravovod客服工作台！</source>
        <translation>Welcome to Ravovod Customer Workstation!</translation>
    </message>
</context>
<context>
    <name>ZazIzoVIProvider</name>
    <message>
        <source>同步快照发现凭证需要刷新</source>
        <translation>Snapshot sync found that credentials need refresh</translation>
    </message>
    <message>
        <source>托管连接已在运行</source>
        <translation>Managed connection is already running</translation>
    </message>
    <message>
        <source>重试连接请求已提交</source>
        <translation>Reconnect request submitted</translation>
    </message>
    <message>
        <source>连接任务已提交</source>
        <translation>Connection task submitted</translation>
    </message>
    <message>
        <source>账号列表尚未初始化，暂时无法%1</source>
        <translation>The account list is not ready, so the app cannot %1 yet</translation>
    </message>
    <message>
        <source>账号信息不存在，无法%1</source>
        <translation>Account data is missing, so the app cannot %1</translation>
    </message>
    <message>
        <source>线路1刷新授权超时</source>
        <translation>Line 1 authorization refresh timed out</translation>
    </message>
    <message>
        <source>刷新授权超时，请重试</source>
        <translation>Authorization refresh timed out, please retry</translation>
    </message>
    <message>
        <source>线路1正在刷新授权</source>
        <translation>Line 1 authorization refreshing</translation>
    </message>
    <message>
        <source>授权已刷新，正在重连线路1</source>
        <translation>Authorization refreshed, reconnecting Line 1</translation>
    </message>
    <message>
        <source>线路1刷新授权失败</source>
        <translation>Line 1 authorization refresh failed</translation>
    </message>
    <message>
        <source>服务端要求刷新 access_key</source>
        <translation>Server requested access_key refresh</translation>
    </message>
    <message>
        <source>收到刷新凭证事件</source>
        <translation>Received credential refresh event</translation>
    </message>
    <message>
        <source>账号 ID 不能为空</source>
        <translation>Account ID cannot be empty</translation>
    </message>
    <message>
        <source>刷新私信连接</source>
        <translation>refresh the DM connection</translation>
    </message>
    <message>
        <source>手动触发刷新</source>
        <translation>Manual refresh requested</translation>
    </message>
    <message>
        <source>重试连接</source>
        <translation>retry the connection</translation>
    </message>
    <message>
        <source>正在重试连接 TikTok WebSocket</source>
        <translation>Retrying TikTok WebSocket connection</translation>
    </message>
    <message>
        <source>重试连接请求提交失败，请稍后重试</source>
        <translation>Failed to submit the reconnect request. Please try again later.</translation>
    </message>
    <message>
        <source>正在提交服务端授权采集任务</source>
        <translation>Submitting the server-side authorization capture task</translation>
    </message>
    <message>
        <source>服务端授权采集任务已提交</source>
        <translation>Server-side authorization capture task submitted</translation>
    </message>
    <message>
        <source>提交服务端授权采集失败: %1</source>
        <translation>Failed to submit the server-side authorization capture task: %1</translation>
    </message>
    <message>
        <source>请检查服务端 Chromium、账号 Cookie、代理与网络环境</source>
        <translation>Check the server Chromium environment, account cookies, proxy, and network connectivity.</translation>
    </message>
    <message>
        <source>服务端授权采集超时，请检查服务端日志</source>
        <translation>Server-side authorization capture timed out. Check the server logs.</translation>
    </message>
    <message>
        <source>连接状态回流延迟，已回退到最近可用状态</source>
        <translation>Connection state feedback is delayed. Reverted to the latest available state.</translation>
    </message>
    <message>
        <source>连接任务已提交，若长时间无状态可手动重试连接</source>
        <translation>Connection task submitted. If no status arrives for a while, retry the connection manually.</translation>
    </message>
    <message>
        <source>连接任务已提交，等待服务端状态回传</source>
        <translation>Connection task submitted. Waiting for the server to report the status.</translation>
    </message>
</context>
<context>
    <name>ZirAdaDAVov</name>
    <message>
        <source>Ravovod - 客服工作台</source>
        <translation>Ravovod - Customer Workstation</translation>
    </message>
</context>
</TS>
