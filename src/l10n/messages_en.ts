<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ChatComposer</name>
    <message>
        <source>选择图片</source>
        <translation>Choose an image</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>选择语音文件</source>
        <translation>Choose an audio file</translation>
    </message>
    <message>
        <source>音频</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>转发公开视频</source>
        <translation>Share a public video</translation>
    </message>
    <message>
        <source>https://www.tiktok.com/@用户/video/1234567890</source>
        <translation>https://www.tiktok.com/@user/video/1234567890</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
</context>
<context>
    <name>Composer</name>
    <message>
        <source>我</source>
        <translation>you</translation>
    </message>
    <message>
        <source>对方</source>
        <translation>contact</translation>
    </message>
    <message>
        <source>回复 %1</source>
        <translation>Replying to %1</translation>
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
        <translation>[Voice]</translation>
    </message>
    <message>
        <source>[表情]</source>
        <translation>[Sticker]</translation>
    </message>
    <message>
        <source>[消息]</source>
        <translation>[Message]</translation>
    </message>
    <message>
        <source>常用</source>
        <translation>Common</translation>
    </message>
    <message>
        <source>情绪</source>
        <translation>Mood</translation>
    </message>
    <message>
        <source>互动</source>
        <translation>Gestures</translation>
    </message>
    <message>
        <source>客服场景</source>
        <translation>Service</translation>
    </message>
    <message>
        <source>最近</source>
        <translation>Recent</translation>
    </message>
</context>
<context>
    <name>ComposerFeedbackCard</name>
    <message>
        <source>关闭提示</source>
        <translation>Dismiss feedback</translation>
    </message>
</context>
<context>
    <name>ComposerShortcutPanel</name>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>快速发送</source>
        <translation>Quick send</translation>
    </message>
    <message>
        <source>换行</source>
        <translation>New line</translation>
    </message>
    <message>
        <source>翻译文本</source>
        <translation>Translate text</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Shortcuts</translation>
    </message>
</context>
<context>
    <name>DeliveryStatus</name>
    <message>
        <source>消息发送失败，请检查私信连接后手动重发</source>
        <translation>Message failed to send. Check the DM connection and resend manually.</translation>
    </message>
    <message>
        <source>当前会话尚未同步出可用的会话短 ID，请稍后重试</source>
        <translation>The current conversation short ID is not synced yet. Please try again shortly.</translation>
    </message>
    <message>
        <source>该会话用户已被注销，暂不可发送消息</source>
        <translation>This conversation user has been deactivated and cannot receive direct messages right now.</translation>
    </message>
    <message>
        <source>申诉</source>
        <translation>Appeal</translation>
    </message>
    <message>
        <source>正在发送</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>已发送</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>已送达</source>
        <translation>Delivered</translation>
    </message>
    <message>
        <source>对方已读</source>
        <translation>Read by recipient</translation>
    </message>
    <message>
        <source>已提交，等待确认</source>
        <translation>Submitted, waiting for confirmation</translation>
    </message>
    <message>
        <source>结果待确认，请刷新核对，不要重复发送</source>
        <translation>Delivery unconfirmed. Refresh to verify; do not resend.</translation>
    </message>
    <message>
        <source>发送失败，%1</source>
        <translation>Failed to send, %1</translation>
    </message>
</context>
<context>
    <name>DeliveryStatusLine</name>
    <message>
        <source>核对</source>
        <translation>Verify</translation>
    </message>
    <message>
        <source>重发</source>
        <translation>Resend</translation>
    </message>
    <message>
        <source>申诉审核中</source>
        <translation>Appeal under review</translation>
    </message>
    <message>
        <source>申诉</source>
        <translation>Appeal</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>EmojiPickerPanel</name>
    <message>
        <source>表情</source>
        <translation>Emoji</translation>
    </message>
    <message>
        <source>关闭表情面板</source>
        <translation>Close emoji panel</translation>
    </message>
    <message>
        <source>插入表情 %1</source>
        <translation>Insert emoji %1</translation>
    </message>
</context>
<context>
    <name>MediaCompactFallback</name>
    <message>
        <source>表情</source>
        <translation>Sticker</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Image</translation>
    </message>
</context>
<context>
    <name>MessageBubble</name>
    <message>
        <source>显示更多</source>
        <translation>Show more</translation>
    </message>
</context>
<context>
    <name>MessageCardState</name>
    <message>
        <source>暂无可打开的内容</source>
        <translation>Nothing to open</translation>
    </message>
    <message>
        <source>无法打开链接</source>
        <translation>Unable to open link</translation>
    </message>
</context>
<context>
    <name>MessageComposerState</name>
    <message>
        <source>翻译失败，已阻止中文原文直发</source>
        <translation>Translation failed. Original Chinese text was blocked.</translation>
    </message>
    <message>
        <source>翻译失败，已发送原文</source>
        <translation>Translation failed. Original text was sent.</translation>
    </message>
    <message>
        <source>消息发送失败</source>
        <translation>Message send failed</translation>
    </message>
    <message>
        <source>申诉</source>
        <translation>Appeal</translation>
    </message>
    <message>
        <source>消息已提交，等待 TikTok 确认</source>
        <translation>Submitted, waiting for TikTok confirmation</translation>
    </message>
    <message>
        <source>确认前请勿重复发送，可稍后刷新会话核对。</source>
        <translation>Do not resend until the status is confirmed.</translation>
    </message>
    <message>
        <source>发送结果待确认</source>
        <translation>Delivery unconfirmed</translation>
    </message>
    <message>
        <source>请刷新会话核对，不要重复发送。</source>
        <translation>Refresh the conversation to verify. Do not resend.</translation>
    </message>
    <message>
        <source>当前账号未开通翻译权限</source>
        <translation>Translation permission is not enabled for this account</translation>
    </message>
    <message>
        <source>请联系管理员开启 can_use_translation 权限后再使用。</source>
        <translation>Ask an administrator to enable the can_use_translation permission first.</translation>
    </message>
    <message>
        <source>翻译成功（已自动回退 Google）</source>
        <translation>Translation succeeded with automatic Google fallback</translation>
    </message>
    <message>
        <source>翻译成功，可直接发送</source>
        <translation>Translation succeeded and is ready to send</translation>
    </message>
    <message>
        <source>恢复原文</source>
        <translation>Restore original</translation>
    </message>
    <message>
        <source>翻译失败</source>
        <translation>Translation failed</translation>
    </message>
    <message>
        <source>已恢复原文</source>
        <translation>Original text restored</translation>
    </message>
    <message>
        <source>你可以继续编辑后再发送</source>
        <translation>You can continue editing before sending.</translation>
    </message>
    <message>
        <source>可在失败的消息上重发或删除。</source>
        <translation>Resend or delete it on the failed message.</translation>
    </message>
    <message numerus="yes">
        <source>%n 条消息等待发送</source>
        <translation>
            <numerusform>%n message waiting to be sent</numerusform>
            <numerusform>%n messages waiting to be sent</numerusform>
        </translation>
    </message>
    <message>
        <source>上一条消息发出后依次发送，每条单独发送。</source>
        <translation>Each goes out as its own message, in order, after the one before it.</translation>
    </message>
</context>
<context>
    <name>MessageImageContent</name>
    <message>
        <source>表情</source>
        <translation>Sticker</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>表情加载失败</source>
        <translation>Sticker failed to load</translation>
    </message>
    <message>
        <source>图片加载失败</source>
        <translation>Image failed to load</translation>
    </message>
    <message>
        <source>表情贴纸，点击查看大图</source>
        <translation>Sticker, tap to view</translation>
    </message>
    <message>
        <source>聊天图片，点击查看大图</source>
        <translation>Chat image, tap to view</translation>
    </message>
    <message>
        <source>重新加载图片</source>
        <translation>Reload image</translation>
    </message>
</context>
<context>
    <name>MessageImagePreview</name>
    <message>
        <source>图片加载失败</source>
        <translation>Image failed to load</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>MessageInput</name>
    <message>
        <source>取消回复</source>
        <translation>Cancel reply</translation>
    </message>
    <message>
        <source>表情</source>
        <translation>Emoji</translation>
    </message>
    <message>
        <source>图片 / 分享视频</source>
        <translation>Image / Share video</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>分享视频</source>
        <translation>Share video</translation>
    </message>
    <message>
        <source>语音消息</source>
        <translation>Voice message</translation>
    </message>
    <message>
        <source>语音文件</source>
        <translation>Voice file</translation>
    </message>
    <message>
        <source>收起快捷键说明</source>
        <translation>Hide shortcuts</translation>
    </message>
    <message>
        <source>展开快捷键说明</source>
        <translation>Show shortcuts</translation>
    </message>
    <message>
        <source>翻译进行中...</source>
        <translation>Translating...</translation>
    </message>
    <message>
        <source>翻译输入内容</source>
        <translation>Translate input</translation>
    </message>
    <message>
        <source>发送消息...</source>
        <translation>Send a message...</translation>
    </message>
    <message>
        <source>当前不可发送消息</source>
        <translation>Sending is unavailable right now</translation>
    </message>
    <message>
        <source>正在发送...</source>
        <translation>Sending...</translation>
    </message>
    <message>
        <source>翻译处理中...</source>
        <translation>Translating...</translation>
    </message>
    <message>
        <source>发送（Enter / Ctrl+Enter）</source>
        <translation>Send (Enter / Ctrl+Enter)</translation>
    </message>
    <message>
        <source>扩展发送暂未开放</source>
        <translation>Extended sending is not available yet</translation>
    </message>
    <message>
        <source>当前版本仅支持文本与表情发送，扩展能力已预留界面。</source>
        <translation>This version currently supports text and emoji sending only. The interface is ready for future extensions.</translation>
    </message>
    <message>
        <source>我知道了</source>
        <translation>Understood</translation>
    </message>
</context>
<context>
    <name>MessageMedia</name>
    <message>
        <source>评论</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>商品</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>直播</source>
        <translation>LIVE</translation>
    </message>
    <message>
        <source>音乐</source>
        <translation>Music</translation>
    </message>
    <message>
        <source>TikTok 用户</source>
        <translation>TikTok user</translation>
    </message>
    <message>
        <source>分享视频</source>
        <translation>Shared video</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>链接</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>消息</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>MessageReplyQuote</name>
    <message>
        <source>回复消息</source>
        <translation>Replied message</translation>
    </message>
</context>
<context>
    <name>MessageRow</name>
    <message>
        <source>取消点赞</source>
        <translation>Unlike</translation>
    </message>
    <message>
        <source>点赞</source>
        <translation>Like</translation>
    </message>
    <message>
        <source>回复</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>撤回</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>你赞了这条消息，点击取消</source>
        <translation>You liked this message. Tap to undo.</translation>
    </message>
    <message>
        <source>点击点赞这条消息</source>
        <translation>Like this message</translation>
    </message>
    <message>
        <source>原消息不可用</source>
        <translation>Original message unavailable</translation>
    </message>
    <message>
        <source>主管代发</source>
        <translation>Supervisor send</translation>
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
        <source>风险提醒</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>异常提示</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>状态更新</source>
        <translation>Success</translation>
    </message>
    <message>
        <source>连接状态</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>系统消息</source>
        <translation>System message</translation>
    </message>
    <message>
        <source>当前会话缺少 sec_uid，仅支持删除请求。如需批准，请先刷新会话列表。</source>
        <translation>This request is missing sec_uid, so only deletion is available. Refresh the conversation list before approving.</translation>
    </message>
    <message>
        <source>复制文本</source>
        <translation>Copy text</translation>
    </message>
    <message>
        <source>复制图片链接</source>
        <translation>Copy image link</translation>
    </message>
    <message>
        <source>查看大图</source>
        <translation>Open full image</translation>
    </message>
    <message>
        <source>复制消息内容</source>
        <translation>Copy message text</translation>
    </message>
    <message>
        <source>复制译文</source>
        <translation>Copy translation</translation>
    </message>
    <message>
        <source>重发消息</source>
        <translation>Resend message</translation>
    </message>
    <message>
        <source>申诉审核中</source>
        <translation>Appeal under review</translation>
    </message>
    <message>
        <source>提交风控申诉</source>
        <translation>Submit risk-control appeal</translation>
    </message>
    <message>
        <source>核对发送结果</source>
        <translation>Verify delivery</translation>
    </message>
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
    <message>
        <source>该消息正在申诉审核中，请等待平台处理，不要重复发送相同内容</source>
        <translation>This message&apos;s appeal is under review. Wait for the platform and don&apos;t send the same content again.</translation>
    </message>
    <message>
        <source>对方当前无法接收消息，无法重发</source>
        <translation>The recipient can&apos;t receive messages right now, so it can&apos;t be resent.</translation>
    </message>
    <message>
        <source>该消息类型不支持直接重发，请重新选择文件发送</source>
        <translation>This kind of message can&apos;t be resent directly. Choose the file again to send it.</translation>
    </message>
    <message>
        <source>对方已拒收这条消息，重发也无法送达</source>
        <translation>The recipient refused this message; resending won&apos;t deliver it.</translation>
    </message>
    <message>
        <source>无法重发：%1</source>
        <translation>Can&apos;t resend: %1</translation>
    </message>
</context>
<context>
    <name>MessageRowActions</name>
    <message>
        <source>该消息尚未同步完成，暂不能回复</source>
        <translation>This message is not synced yet and cannot be replied to</translation>
    </message>
    <message>
        <source>当前客服账号没有发送消息权限</source>
        <translation>The current CS account does not have permission to send messages</translation>
    </message>
    <message>
        <source>DM 当前未连接，请先刷新私信连接或重试连接</source>
        <translation>DM is currently disconnected. Refresh the DM connection or retry first.</translation>
    </message>
    <message>
        <source>点赞失败，请稍后重试</source>
        <translation>Failed to update reaction</translation>
    </message>
    <message>
        <source>删除这条消息？</source>
        <translation>Delete this message?</translation>
    </message>
    <message>
        <source>撤回这条消息？</source>
        <translation>Recall this message?</translation>
    </message>
    <message>
        <source>仅从当前账号的聊天记录中删除，对方仍会看到原消息，且不会撤回。删除后无法在工作台恢复。</source>
        <translation>The message will be removed from this account’s chat view only. The other side will still see it, and it will not be recalled.</translation>
    </message>
    <message>
        <source>撤回后双方都会看到“消息已撤回”，此操作不可撤销。</source>
        <translation>Both sides will see “Message recalled”. This cannot be undone.</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>撤回</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>消息已删除</source>
        <translation>Message deleted</translation>
    </message>
    <message>
        <source>消息已撤回</source>
        <translation>Message recalled</translation>
    </message>
    <message>
        <source>删除失败：%1</source>
        <translation>Failed to delete: %1</translation>
    </message>
    <message>
        <source>撤回失败：%1</source>
        <translation>Failed to recall: %1</translation>
    </message>
    <message>
        <source>消息重发失败</source>
        <translation>Retry failed</translation>
    </message>
    <message>
        <source>消息已提交，等待确认</source>
        <translation>Delivery is awaiting confirmation</translation>
    </message>
    <message>
        <source>删除这条未发出的消息？</source>
        <translation>Delete this unsent message?</translation>
    </message>
    <message>
        <source>这条消息没有发出，删除后只从当前会话中移除，对方不会看到。</source>
        <translation>This message was never sent. Deleting it only removes it from this chat; the recipient won&apos;t see anything.</translation>
    </message>
    <message>
        <source>消息状态已变化，请刷新会话后重试</source>
        <translation>The message has changed. Refresh the chat and try again.</translation>
    </message>
</context>
<context>
    <name>MessageRowState</name>
    <message>
        <source>当前消息暂无可复制内容</source>
        <translation>This message has no text to copy</translation>
    </message>
    <message>
        <source>已复制消息内容</source>
        <translation>Message text copied</translation>
    </message>
    <message>
        <source>当前图片暂无可复制链接</source>
        <translation>This image has no link to copy</translation>
    </message>
    <message>
        <source>图片发送完成后才能复制链接</source>
        <translation>The image link is available after sending</translation>
    </message>
    <message>
        <source>已复制图片链接</source>
        <translation>Image link copied</translation>
    </message>
    <message>
        <source>已批准该消息请求</source>
        <translation>The message request has been approved</translation>
    </message>
    <message>
        <source>批准消息请求失败：%1</source>
        <translation>Failed to approve the request: %1</translation>
    </message>
    <message>
        <source>该用户</source>
        <translation>this user</translation>
    </message>
    <message>
        <source>删除后将拒绝这条来自%1的消息请求，且会从当前会话列表中移除。</source>
        <translation>Deleting will reject this request from %1 and remove it from the current conversation list.</translation>
    </message>
    <message>
        <source>删除消息请求</source>
        <translation>Delete request</translation>
    </message>
    <message>
        <source>确认删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>已删除该消息请求</source>
        <translation>The message request has been deleted</translation>
    </message>
    <message>
        <source>删除消息请求失败：%1</source>
        <translation>Failed to delete the request: %1</translation>
    </message>
</context>
<context>
    <name>MessageTranslation</name>
    <message>
        <source>AI（已兜底）</source>
        <translation>AI (fallback)</translation>
    </message>
    <message>
        <source>Google（兜底）</source>
        <translation>Google (fallback)</translation>
    </message>
    <message>
        <source>百度</source>
        <translation>Baidu</translation>
    </message>
    <message>
        <source>有道</source>
        <translation>Youdao</translation>
    </message>
</context>
<context>
    <name>MessageTranslationState</name>
    <message>
        <source>翻译失败</source>
        <translation>Translation failed</translation>
    </message>
    <message>
        <source>翻译中</source>
        <translation>Translating</translation>
    </message>
    <message>
        <source>重试翻译</source>
        <translation>Retry translation</translation>
    </message>
    <message>
        <source>翻译</source>
        <translation>Translate</translation>
    </message>
    <message>
        <source>收起译文</source>
        <translation>Hide translation</translation>
    </message>
    <message>
        <source>查看译文</source>
        <translation>View translation</translation>
    </message>
    <message>
        <source>可重试</source>
        <translation>Retry available</translation>
    </message>
    <message>
        <source>译为%1</source>
        <translation>To %1</translation>
    </message>
    <message>
        <source>已展开</source>
        <translation>Expanded</translation>
    </message>
    <message>
        <source>点击查看</source>
        <translation>Tap to view</translation>
    </message>
    <message>
        <source>重试中</source>
        <translation>Retrying</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>当前暂无可复制译文</source>
        <translation>No translated text is available to copy</translation>
    </message>
    <message>
        <source>已复制译文</source>
        <translation>Translation copied</translation>
    </message>
</context>
<context>
    <name>MessageTranslationView</name>
    <message>
        <source>Google 兜底</source>
        <translation>Google fallback</translation>
    </message>
    <message>
        <source>收起</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>无需翻译</source>
        <translation>No translation needed</translation>
    </message>
    <message>
        <source>原文可直接阅读</source>
        <translation>Original text is already readable</translation>
    </message>
</context>
<context>
    <name>MessageVideoCard</name>
    <message>
        <source>视频</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>正在打开视频…</source>
        <translation>Opening video…</translation>
    </message>
</context>
<context>
    <name>MessageVoiceRow</name>
    <message>
        <source>语音消息</source>
        <translation>Voice message</translation>
    </message>
    <message>
        <source>播放中</source>
        <translation>Playing</translation>
    </message>
    <message>
        <source>语音待发送</source>
        <translation>Voice pending</translation>
    </message>
    <message>
        <source>此电脑无法播放语音</source>
        <translation>Voice messages cannot be played on this computer</translation>
    </message>
</context>
<context>
    <name>MessageVoiceState</name>
    <message>
        <source>语音播放失败，请稍后重试</source>
        <translation>Audio playback failed; please retry</translation>
    </message>
</context>
<context>
    <name>OutgoingTranslation</name>
    <message>
        <source>AI（已兜底）</source>
        <translation>AI (fallback)</translation>
    </message>
    <message>
        <source>Google（兜底）</source>
        <translation>Google (fallback)</translation>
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
        <source>网络或翻译服务暂时不可用</source>
        <translation>The network or translation service is temporarily unavailable</translation>
    </message>
    <message>
        <source>翻译结果为空</source>
        <translation>Translation result is empty</translation>
    </message>
    <message>
        <source>申诉</source>
        <translation>Appeal</translation>
    </message>
    <message>
        <source>请稍后重试</source>
        <translation>Please try again later.</translation>
    </message>
</context>
<context>
    <name>SystemNoticeCard</name>
    <message>
        <source>批准请求</source>
        <translation>Approve</translation>
    </message>
    <message>
        <source>删除请求</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>Voice</name>
    <message>
        <source>准备录音</source>
        <translation>Ready to record</translation>
    </message>
    <message>
        <source>录音中</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>录音完成</source>
        <translation>Recording ready</translation>
    </message>
    <message>
        <source>发送中</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>未检测到可用麦克风，请检查设备连接</source>
        <translation>No microphone detected. Check the device connection.</translation>
    </message>
    <message>
        <source>录音启动失败，请重试</source>
        <translation>Failed to start recording. Please retry.</translation>
    </message>
    <message>
        <source>语音发送失败，请重试</source>
        <translation>Failed to send voice. Please retry.</translation>
    </message>
    <message>
        <source>未获得麦克风权限，请在系统设置中允许录音</source>
        <translation>Microphone permission denied. Allow it in system settings.</translation>
    </message>
    <message>
        <source>未检测到可用麦克风，请连接设备后重试</source>
        <translation>No microphone detected. Connect a device and retry.</translation>
    </message>
    <message>
        <source>录音太短，请至少录制 1 秒</source>
        <translation>Too short. Record at least 1 second.</translation>
    </message>
    <message>
        <source>录音文件已失效，请重新录制</source>
        <translation>Recording expired. Please record again.</translation>
    </message>
    <message>
        <source>录音文件为空，请重新录制</source>
        <translation>Empty recording. Please record again.</translation>
    </message>
    <message>
        <source>录音文件过大，请缩短后重试</source>
        <translation>Recording is too large. Please record a shorter clip.</translation>
    </message>
    <message>
        <source>当前会话不支持录音发送</source>
        <translation>Voice sending is unavailable</translation>
    </message>
</context>
<context>
    <name>VoiceComposerPanel</name>
    <message>
        <source>语音消息</source>
        <translation>Voice message</translation>
    </message>
    <message>
        <source>最长 60 秒</source>
        <translation>Up to 60 seconds</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>点击开始录音</source>
        <translation>Tap to record</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>重录</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>正在发送语音…</source>
        <translation>Sending voice…</translation>
    </message>
    <message>
        <source>上传语音</source>
        <translation>Upload</translation>
    </message>
</context>
<context>
    <name>VoiceComposerPanelState</name>
    <message>
        <source>自动转码 · 最长60秒</source>
        <translation>Auto-convert · up to 60s</translation>
    </message>
</context>
</TS>
