<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>ConversationReportDialog</name>
    <message>
        <source>举报会话</source>
        <translation>举报会话</translation>
    </message>
    <message>
        <source>跳转 TikTok 官方举报页，由你选择原因并提交。</source>
        <translation>跳转 TikTok 官方举报页，由你选择原因并提交。</translation>
    </message>
    <message>
        <source>举报将在 TikTok 官方页面完成。工作台只负责携带当前会话信息打开官方入口，不会代替你提交，也不会显示虚假的“已举报”状态。</source>
        <translation>举报将在 TikTok 官方页面完成。工作台只负责携带当前会话信息打开官方入口，不会代替你提交，也不会显示虚假的“已举报”状态。</translation>
    </message>
    <message>
        <source>正在获取官方举报入口…</source>
        <translation>正在获取官方举报入口…</translation>
    </message>
    <message>
        <source>打开中…</source>
        <translation>打开中…</translation>
    </message>
    <message>
        <source>打开官方举报页</source>
        <translation>打开官方举报页</translation>
    </message>
    <message>
        <source>复制链接</source>
        <translation>复制链接</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>获取官方举报入口失败，请稍后重试</source>
        <translation>获取官方举报入口失败，请稍后重试</translation>
    </message>
    <message>
        <source>返回的举报地址不是 TikTok 官方页面，已阻止打开</source>
        <translation>返回的举报地址不是 TikTok 官方页面，已阻止打开</translation>
    </message>
    <message>
        <source>当前会话</source>
        <translation>当前会话</translation>
    </message>
    <message>
        <source>举报链接不是官方页面，已阻止打开</source>
        <translation>举报链接不是官方页面，已阻止打开</translation>
    </message>
    <message>
        <source>举报链接无效</source>
        <translation>举报链接无效</translation>
    </message>
    <message>
        <source>打开官方举报页失败：%1</source>
        <translation>打开官方举报页失败：%1</translation>
    </message>
    <message>
        <source>无法打开浏览器，请复制链接后在浏览器中打开</source>
        <translation>无法打开浏览器，请复制链接后在浏览器中打开</translation>
    </message>
    <message>
        <source>举报链接已复制</source>
        <translation>举报链接已复制</translation>
    </message>
    <message>
        <source>复制失败，请手动选择链接复制</source>
        <translation>复制失败，请手动选择链接复制</translation>
    </message>
</context>
<context>
    <name>ConversationUserProfileCard</name>
    <message>
        <source>刷新</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>暂无会话用户资料，点击刷新尝试拉取。</source>
        <translation>暂无会话用户资料，点击刷新尝试拉取。</translation>
    </message>
    <message>
        <source>粉丝</source>
        <translation>粉丝</translation>
    </message>
    <message>
        <source>关注</source>
        <translation>关注</translation>
    </message>
    <message>
        <source>作品</source>
        <translation>作品</translation>
    </message>
    <message>
        <source>获赞</source>
        <translation>获赞</translation>
    </message>
    <message>
        <source>查看 TikTok 主页</source>
        <translation>查看 TikTok 主页</translation>
    </message>
    <message>
        <source>在浏览器中打开 TikTok 主页</source>
        <translation>在浏览器中打开 TikTok 主页</translation>
    </message>
    <message>
        <source>暂无该会话用户的 TikTok 用户名，无法打开主页。</source>
        <translation>暂无该会话用户的 TikTok 用户名，无法打开主页。</translation>
    </message>
</context>
<context>
    <name>ConversationUserProfileCardPresenter</name>
    <message>
        <source>更新于 %1</source>
        <translation>更新于 %1</translation>
    </message>
    <message>
        <source>无法打开主页，请手动访问：%1</source>
        <translation>无法打开主页，请手动访问：%1</translation>
    </message>
</context>
<context>
    <name>DMPermissionDialog</name>
    <message>
        <source>是</source>
        <translation>是</translation>
    </message>
    <message>
        <source>否</source>
        <translation>否</translation>
    </message>
    <message>
        <source>对方私信权限不允许当前关注状态</source>
        <translation>对方私信权限不允许当前关注状态</translation>
    </message>
    <message>
        <source>你已关注对方</source>
        <translation>你已关注对方</translation>
    </message>
    <message>
        <source>对方关注你</source>
        <translation>对方关注你</translation>
    </message>
    <message>
        <source>对方允许的私信关系</source>
        <translation>对方允许的私信关系</translation>
    </message>
    <message>
        <source>账号状态</source>
        <translation>账号状态</translation>
    </message>
    <message>
        <source>已被 TikTok 封禁</source>
        <translation>已被 TikTok 封禁</translation>
    </message>
    <message>
        <source>账号关系</source>
        <translation>账号关系</translation>
    </message>
    <message>
        <source>对方已屏蔽你</source>
        <translation>对方已屏蔽你</translation>
    </message>
    <message>
        <source>对方账号已被封禁</source>
        <translation>对方账号已被封禁</translation>
    </message>
    <message>
        <source>无法发起私信</source>
        <translation>无法发起私信</translation>
    </message>
    <message>
        <source>该结果来自本地检测缓存；关注关系变化后可重新发起私信触发复检。</source>
        <translation>该结果来自本地检测缓存；关注关系变化后可重新发起私信触发复检。</translation>
    </message>
    <message>
        <source>对方账号已被 TikTok 封禁，无法接收私信。请更换接收人，或等待对方在 TikTok App 内申诉恢复。不要重复点击发送。</source>
        <translation>对方账号已被 TikTok 封禁，无法接收私信。请更换接收人，或等待对方在 TikTok App 内申诉恢复。不要重复点击发送。</translation>
    </message>
    <message>
        <source>建议先关注/互关对方，或更换一个允许接收私信的账号。不要重复点击发送。</source>
        <translation>建议先关注/互关对方，或更换一个允许接收私信的账号。不要重复点击发送。</translation>
    </message>
    <message>
        <source>知道了</source>
        <translation>知道了</translation>
    </message>
</context>
<context>
    <name>DeliveryAppealDialog</name>
    <message>
        <source>申诉提交失败，请稍后重试</source>
        <translation>申诉提交失败，请稍后重试</translation>
    </message>
    <message>
        <source>提交账号限制申诉</source>
        <translation>提交账号限制申诉</translation>
    </message>
    <message>
        <source>提交风控申诉</source>
        <translation>提交风控申诉</translation>
    </message>
    <message>
        <source>当前账号被 TikTok 限制收发私信，可针对这条消息提交人工复核。</source>
        <translation>当前账号被 TikTok 限制收发私信，可针对这条消息提交人工复核。</translation>
    </message>
    <message>
        <source>该消息被 TikTok 内容风控拦截，可提交人工复核。</source>
        <translation>该消息被 TikTok 内容风控拦截，可提交人工复核。</translation>
    </message>
    <message>
        <source>申诉只提交平台复核，不会自动重发消息。审核期间请勿重复发送相同内容，否则可能加重限制。</source>
        <translation>申诉只提交平台复核，不会自动重发消息。审核期间请勿重复发送相同内容，否则可能加重限制。</translation>
    </message>
    <message>
        <source>被拦截的消息</source>
        <translation>被拦截的消息</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>提交中…</source>
        <translation>提交中…</translation>
    </message>
    <message>
        <source>提交申诉</source>
        <translation>提交申诉</translation>
    </message>
</context>
<context>
    <name>ProfileCard</name>
    <message>
        <source>未知</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>已注销</source>
        <translation>已注销</translation>
    </message>
    <message>
        <source>可私信</source>
        <translation>可私信</translation>
    </message>
    <message>
        <source>私信受限</source>
        <translation>私信受限</translation>
    </message>
    <message>
        <source>关系待确认</source>
        <translation>关系待确认</translation>
    </message>
    <message>
        <source>已关注</source>
        <translation>已关注</translation>
    </message>
    <message>
        <source>状态未知</source>
        <translation>状态未知</translation>
    </message>
    <message>
        <source>关注状态：粉丝管理暂无关系记录</source>
        <translation>关注状态：粉丝管理暂无关系记录</translation>
    </message>
    <message>
        <source>访客记录来自粉丝管理 · 访问 %1 次 · 最近 %2</source>
        <translation>访客记录来自粉丝管理 · 访问 %1 次 · 最近 %2</translation>
    </message>
    <message>
        <source>%1 · 新访客</source>
        <translation>%1 · 新访客</translation>
    </message>
    <message>
        <source>关注状态来自粉丝管理 · 同步于 %1</source>
        <translation>关注状态来自粉丝管理 · 同步于 %1</translation>
    </message>
</context>
<context>
    <name>TypingIndicator</name>
    <message>
        <source>对方</source>
        <translation>对方</translation>
    </message>
    <message>
        <source>%1 正在输入…</source>
        <translation>%1 正在输入…</translation>
    </message>
    <message>
        <source>%1 正在输入</source>
        <translation>%1 正在输入</translation>
    </message>
</context>
</TS>
