<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>MessageNotificationWidget</name>
    <message>
        <source>通知中心</source>
        <translation>Notification Center</translation>
    </message>
</context>
<context>
    <name>NoticeReplyComposer</name>
    <message>
        <source>展开</source>
        <translation>Expand</translation>
    </message>
    <message>
        <source>选择通知后开始处理</source>
        <translation>Select a notification to start</translation>
    </message>
    <message>
        <source>你可以在这里快速打开会话，或对已匹配的用户直接发送私信。</source>
        <translation>Open the conversation here or send a direct reply once a matching user is available.</translation>
    </message>
    <message>
        <source>取消选择</source>
        <translation>Clear selection</translation>
    </message>
    <message>
        <source>输入私信内容...</source>
        <translation>Type a direct reply...</translation>
    </message>
    <message>
        <source>当前通知暂不可直接私信</source>
        <translation>Direct messaging is not available yet</translation>
    </message>
    <message>
        <source>打开会话</source>
        <translation>Open chat</translation>
    </message>
    <message>
        <source>会话</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>发送中</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Send</translation>
    </message>
</context>
<context>
    <name>NoticeTexts</name>
    <message>
        <source>所有提醒均已处理</source>
        <translation>All alerts have been handled</translation>
    </message>
    <message>
        <source>当前共有 %1 条未处理提醒</source>
        <translation>%1 pending alerts</translation>
    </message>
    <message>
        <source>%1 未读</source>
        <translation>%1 unread</translation>
    </message>
    <message>
        <source>来自线路1最新通知（入口/活动/新粉丝/系统）</source>
        <translation>Latest notices from Line 1 (entrance, activity, followers, system)</translation>
    </message>
    <message>
        <source>加载统一通知失败</source>
        <translation>Failed to load the unified feed</translation>
    </message>
    <message>
        <source>通知中心已刷新</source>
        <translation>Notification center refreshed</translation>
    </message>
    <message>
        <source>已将所有提醒标记为已读</source>
        <translation>All alerts have been marked as read</translation>
    </message>
    <message>
        <source>TikTok 通知标记失败，未读状态已保留并将自动重试。</source>
        <translation>Failed to mark TikTok alerts as read. The unread state was kept.</translation>
    </message>
    <message>
        <source>TikTok 用户</source>
        <translation>TikTok user</translation>
    </message>
    <message>
        <source>私信</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>互动</source>
        <translation>TikTok</translation>
    </message>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>活动</source>
        <translation>Activity</translation>
    </message>
    <message>
        <source>新粉丝</source>
        <translation>Followers</translation>
    </message>
    <message>
        <source>通知</source>
        <translation>Notices</translation>
    </message>
    <message>
        <source>点赞</source>
        <translation>Likes</translation>
    </message>
    <message>
        <source>评论</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>关注</source>
        <translation>Follows</translation>
    </message>
    <message>
        <source>提及</source>
        <translation>Mentions</translation>
    </message>
    <message>
        <source>主页访客</source>
        <translation>Profile views</translation>
    </message>
    <message>
        <source>收藏</source>
        <translation>Favorites</translation>
    </message>
    <message>
        <source>系统通知</source>
        <translation>System</translation>
    </message>
    <message>
        <source>推广</source>
        <translation>Promotions</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>TikTok 推广通知</source>
        <translation>TikTok promotion</translation>
    </message>
    <message>
        <source>TikTok 系统通知</source>
        <translation>TikTok system notification</translation>
    </message>
    <message>
        <source>暂未匹配到可用会话，请先同步会话或等待对方私信进入。</source>
        <translation>No available conversation matched yet. Sync conversations first or wait for the next inbound DM.</translation>
    </message>
    <message>
        <source>当前会话暂不可发送私信</source>
        <translation>Direct messages cannot be sent in this conversation right now.</translation>
    </message>
    <message>
        <source>处理该条通知</source>
        <translation>Handle this notification</translation>
    </message>
    <message>
        <source>处理 %1 通知</source>
        <translation>Handle %1 notification</translation>
    </message>
    <message>
        <source>当前通知</source>
        <translation>Selected notification</translation>
    </message>
    <message>
        <source>发送私信失败: %1</source>
        <translation>Failed to send direct reply: %1</translation>
    </message>
    <message>
        <source>消息未能发出</source>
        <translation>the message was not sent</translation>
    </message>
    <message>
        <source>私信已发送</source>
        <translation>Direct reply sent</translation>
    </message>
    <message>
        <source>私信已提交，等待 TikTok 确认</source>
        <translation>Submitted. Waiting for TikTok confirmation.</translation>
    </message>
    <message>
        <source>私信发送结果待确认，请刷新会话核对</source>
        <translation>Delivery is unconfirmed. Refresh the conversation.</translation>
    </message>
    <message>
        <source>刚刚</source>
        <comment>panel</comment>
        <translation>Just now</translation>
    </message>
    <message>
        <source>刚刚</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>%1分</source>
        <translation>%1m</translation>
    </message>
    <message>
        <source>%1时</source>
        <translation>%1h</translation>
    </message>
    <message>
        <source>%1天</source>
        <translation>%1d</translation>
    </message>
    <message>
        <source>%1分钟前</source>
        <translation>%1 min ago</translation>
    </message>
    <message>
        <source>%1小时前</source>
        <translation>%1 hr ago</translation>
    </message>
    <message>
        <source>%1天前</source>
        <translation>%1 d ago</translation>
    </message>
    <message>
        <source>已可直接私信</source>
        <translation>Direct reply is available</translation>
    </message>
    <message>
        <source>请先处理会话可用性</source>
        <translation>Resolve conversation access first</translation>
    </message>
    <message>
        <source>未选择通知</source>
        <translation>No notification selected</translation>
    </message>
    <message>
        <source>展开后可打开会话或发送私信</source>
        <translation>Expand to open the conversation or send a reply</translation>
    </message>
    <message>
        <source>已可直接私信，点击展开继续处理</source>
        <translation>Direct reply is ready. Expand to continue</translation>
    </message>
    <message>
        <source>点击展开查看处理原因</source>
        <translation>Expand to review the blocking reason</translation>
    </message>
    <message>
        <source>当前账号</source>
        <translation>Current account</translation>
    </message>
    <message>
        <source>全部账号</source>
        <translation>All accounts</translation>
    </message>
    <message>
        <source>未读 %1  ·  总数 %2  ·  %3</source>
        <translation>Unread %1  ·  Total %2  ·  %3</translation>
    </message>
    <message>
        <source>通知同步异常：%1</source>
        <translation>Notification sync failed: %1</translation>
    </message>
    <message>
        <source>正在加载%1通知</source>
        <translation>Loading %1 notifications</translation>
    </message>
    <message>
        <source>正在从线路1获取该分类的完整记录，请稍候。</source>
        <translation>Fetching the full list for this category from Line 1.</translation>
    </message>
    <message>
        <source>暂无%1通知</source>
        <translation>No %1 notifications</translation>
    </message>
    <message>
        <source>当前分类下还没有记录，可以切换其他类型或查看全部通知。</source>
        <translation>No records in this category yet. Try another type or view all notifications.</translation>
    </message>
    <message>
        <source>当前账号暂无通知</source>
        <translation>No notifications for this account</translation>
    </message>
    <message>
        <source>你可以切换到“全部账号”，快速查看其他账号的新提醒。</source>
        <translation>Switch to all accounts to quickly review new alerts from other accounts.</translation>
    </message>
    <message>
        <source>暂无 TikTok 通知</source>
        <translation>No TikTok notifications yet</translation>
    </message>
    <message>
        <source>收到点赞、评论、提及、关注等通知后，这里会自动形成待处理工作队列。</source>
        <translation>Likes, comments, mentions, and follows will appear here as a ready-to-handle queue.</translation>
    </message>
    <message>
        <source>标记已读失败，未读状态已保留并将自动重试。</source>
        <translation>Failed to mark as read. The unread state was kept and will retry automatically.</translation>
    </message>
    <message>
        <source>已标记为已读</source>
        <translation>Marked as read</translation>
    </message>
    <message>
        <source>删除通知失败，通知仍保留在列表中。</source>
        <translation>Failed to delete the notification. It remains in the list.</translation>
    </message>
    <message>
        <source>已定位到对应会话</source>
        <translation>Matched conversation opened</translation>
    </message>
    <message>
        <source>暂未匹配到可打开的会话，请先同步会话或等待对方私信进入</source>
        <translation>No available conversation matched yet. Sync conversations first or wait for the next inbound DM.</translation>
    </message>
    <message>
        <source>该通知缺少用户信息，暂无法发起私信</source>
        <translation>This notification has no user identity.</translation>
    </message>
    <message>
        <source>已定位会话，可直接发送私信</source>
        <translation>Conversation ready. You can reply now.</translation>
    </message>
    <message>
        <source>发起私信失败: </source>
        <translation>Failed to start a conversation: </translation>
    </message>
    <message>
        <source>请先输入私信内容</source>
        <translation>Enter a reply first</translation>
    </message>
    <message>
        <source>该通知暂未匹配到可发送私信的会话</source>
        <translation>No replyable conversation matched for this notification yet</translation>
    </message>
    <message>
        <source>会话定位失败，请稍后重试</source>
        <translation>Failed to locate the conversation. Try again later</translation>
    </message>
    <message>
        <source>发送私信失败: </source>
        <translation>Failed to send direct reply: </translation>
    </message>
    <message>
        <source>TikTok 通知标记失败，未读状态已保留并将自动重试。</source>
        <comment>one alert</comment>
        <translation>Failed to mark the TikTok alert as read. It will retry automatically.</translation>
    </message>
    <message>
        <source>已同步到内部消息中心</source>
        <translation>Synced to the internal notice center</translation>
    </message>
    <message>
        <source>待处理内部通知</source>
        <translation>Pending internal notice</translation>
    </message>
    <message>
        <source>消息内容已复制</source>
        <translation>Notice content copied</translation>
    </message>
    <message>
        <source>内部通知已删除</source>
        <translation>Internal notice deleted</translation>
    </message>
    <message>
        <source>主管消息</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>系统消息</source>
        <translation>System</translation>
    </message>
    <message>
        <source>内部消息</source>
        <translation>Internal notices</translation>
    </message>
    <message>
        <source>TikTok 通知</source>
        <translation>TikTok</translation>
    </message>
    <message>
        <source>主管</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>当前范围暂无未读消息</source>
        <translation>No unread notices in this scope</translation>
    </message>
    <message>
        <source>当前筛选范围内的消息都已经处理完成，可以切换到“全部”回看历史通知。</source>
        <translation>Everything in the current scope has been handled. Switch back to all notices to review history.</translation>
    </message>
    <message>
        <source>暂无主管消息</source>
        <translation>No supervisor notices</translation>
    </message>
    <message>
        <source>主管广播下发后，会在这里形成独立的待处理消息流，便于你快速浏览与确认。</source>
        <translation>Supervisor broadcasts will appear here as a dedicated review stream for quick triage.</translation>
    </message>
    <message>
        <source>暂无系统消息</source>
        <translation>No system notices</translation>
    </message>
    <message>
        <source>系统告警、能力提醒和平台通知会集中沉淀在这里，避免再打断 TikTok 聊天链路。</source>
        <translation>System alerts, capability reminders, and platform notices will accumulate here without interrupting the TikTok chat flow.</translation>
    </message>
    <message>
        <source>暂无内部消息</source>
        <translation>No internal notices</translation>
    </message>
    <message>
        <source>主管消息与系统消息会在这里统一展示，并使用和 TikTok 通知一致的处理体验。</source>
        <translation>Supervisor and system notices will appear here with the same workflow experience as the TikTok notification panel.</translation>
    </message>
    <message>
        <source>这里会显示主管消息正文、时间、优先级和来源信息，方便你快速确认。</source>
        <translation>The message body, time, priority, and source for supervisor notices will appear here for quick confirmation.</translation>
    </message>
    <message>
        <source>这里会显示系统消息详情，便于你集中查看告警、提醒与产品通知。</source>
        <translation>System notice details will appear here so alerts, reminders, and product notices can be reviewed in one place.</translation>
    </message>
    <message>
        <source>你可以在这里查看内部消息详情，并快速复制内容或删除通知。</source>
        <translation>Review internal notice details here and quickly copy the content or delete the notice.</translation>
    </message>
    <message>
        <source>未命名消息</source>
        <translation>Untitled notice</translation>
    </message>
    <message>
        <source>该消息暂未提供正文内容。</source>
        <translation>This notice does not contain a message body yet.</translation>
    </message>
    <message>
        <source>分类</source>
        <translation>Category</translation>
    </message>
    <message>
        <source>发送方</source>
        <translation>Sender</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>优先级</source>
        <translation>Priority</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>刷新消息失败，请稍后重试</source>
        <translation>Refreshing notices failed. Please try again later</translation>
    </message>
</context>
<context>
    <name>NoticeTypeFilterBar</name>
    <message>
        <source>按通知类型筛选</source>
        <translation>Filter by notification type</translation>
    </message>
</context>
<context>
    <name>NotificationCentreContent</name>
    <message>
        <source>通知中心</source>
        <translation>Notification Center</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>聚合</source>
        <translation>Grouped</translation>
    </message>
    <message>
        <source>全部动态</source>
        <translation>All activity</translation>
    </message>
    <message>
        <source>线路1最新</source>
        <translation>Line 1</translation>
    </message>
    <message>
        <source>同步异常</source>
        <translation>Sync issue</translation>
    </message>
    <message>
        <source>暂无新提醒</source>
        <translation>No new alerts</translation>
    </message>
    <message>
        <source>新的 TikTok账号消息、主管消息和系统消息会显示在这里。</source>
        <translation>New TikTok account messages, supervisor notices, and system alerts will appear here.</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>私信</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>互动</source>
        <translation>TikTok</translation>
    </message>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>暂无动态</source>
        <translation>No activity yet</translation>
    </message>
    <message>
        <source>加载更多</source>
        <translation>Load more</translation>
    </message>
    <message>
        <source>全部已读</source>
        <translation>Mark all as read</translation>
    </message>
    <message>
        <source>打开工作台</source>
        <translation>Open workspace</translation>
    </message>
</context>
<context>
    <name>NotificationDetailDialog</name>
    <message>
        <source>关闭通知详情</source>
        <translation>Close notification details</translation>
    </message>
    <message>
        <source>通知详情</source>
        <translation>NOTIFICATION DETAILS</translation>
    </message>
    <message>
        <source>未读</source>
        <translation>Unread</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>完整内容</source>
        <translation>Full message</translation>
    </message>
    <message>
        <source>接收账号</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>通知类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>打开会话</source>
        <translation>Open chat</translation>
    </message>
    <message>
        <source>私信</source>
        <comment>detail reply</comment>
        <translation>Send DM</translation>
    </message>
    <message>
        <source>发起私信</source>
        <translation>Start DM</translation>
    </message>
    <message>
        <source>显示更多</source>
        <translation>Show more</translation>
    </message>
</context>
<context>
    <name>NotificationSectionCard</name>
    <message>
        <source>%1 未读</source>
        <translation>%1 unread</translation>
    </message>
    <message>
        <source>暂无内容</source>
        <translation>No content</translation>
    </message>
</context>
<context>
    <name>TikTokNoticeCard</name>
    <message>
        <source>发起私信</source>
        <translation>Start DM</translation>
    </message>
    <message>
        <source>私信</source>
        <comment>card reply</comment>
        <translation>Reply</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>详情</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>TikTokNotificationPanel</name>
    <message>
        <source>收起筛选</source>
        <translation>Hide filters</translation>
    </message>
    <message>
        <source>展开筛选</source>
        <translation>Show filters</translation>
    </message>
    <message>
        <source>全部已读</source>
        <translation>Mark all read</translation>
    </message>
    <message>
        <source>全部账号</source>
        <translation>All accounts</translation>
    </message>
    <message>
        <source>当前账号</source>
        <translation>Current account</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>未读</source>
        <translation>Unread</translation>
    </message>
    <message>
        <source>查看全部通知</source>
        <translation>View all notifications</translation>
    </message>
</context>
<context>
    <name>WorkstationDeletePopover</name>
    <message>
        <source>关闭删除确认</source>
        <translation>Dismiss delete confirmation</translation>
    </message>
    <message>
        <source>确认删除</source>
        <translation>Confirm delete</translation>
    </message>
    <message>
        <source>删除后无法恢复</source>
        <translation>Delete cannot be undone</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确认</source>
        <translation>Confirm</translation>
    </message>
</context>
<context>
    <name>WorkstationNotificationPanel</name>
    <message>
        <source>收起筛选</source>
        <translation>Hide filters</translation>
    </message>
    <message>
        <source>展开筛选</source>
        <translation>Show filters</translation>
    </message>
    <message>
        <source>刷新消息</source>
        <translation>Refresh notices</translation>
    </message>
    <message>
        <source>全部标记已读</source>
        <translation>Mark all notices as read</translation>
    </message>
    <message>
        <source>全部已读</source>
        <translation>Mark all read</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>All</translation>
    </message>
    <message>
        <source>主管</source>
        <translation>Supervisor</translation>
    </message>
    <message>
        <source>系统</source>
        <translation>System</translation>
    </message>
    <message>
        <source>未读</source>
        <translation>Unread</translation>
    </message>
    <message>
        <source>选择消息后开始处理</source>
        <translation>Select a notice to start</translation>
    </message>
    <message>
        <source>已读</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>复制内容</source>
        <translation>Copy content</translation>
    </message>
    <message>
        <source>删除</source>
        <comment>short</comment>
        <translation>Delete</translation>
    </message>
    <message>
        <source>删除通知</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>显示更多</source>
        <translation>Show more</translation>
    </message>
</context>
<context>
    <name>WorkstationTimelineCard</name>
    <message>
        <source>删除这条通知</source>
        <translation>Delete this notice</translation>
    </message>
</context>
</TS>
