<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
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
