<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ContactCardBottomBar</name>
    <message>
        <source>刷新最新名片快照</source>
        <translation>Refresh latest contact card snapshot</translation>
    </message>
    <message>
        <source>保存中</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>只读</source>
        <translation>Read only</translation>
    </message>
</context>
<context>
    <name>ContactCardChipEditor</name>
    <message>
        <source>暂未添加%1</source>
        <translation>No %1 added yet</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>添加%1</source>
        <translation>Add %1</translation>
    </message>
</context>
<context>
    <name>ContactCardDateTimeField</name>
    <message>
        <source>选择时间</source>
        <translation>Pick time</translation>
    </message>
    <message>
        <source>清空%1</source>
        <translation>Clear %1</translation>
    </message>
</context>
<context>
    <name>ContactCardDateTimePicker</name>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ContactCardField</name>
    <message>
        <source>已开启</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>未开启</source>
        <translation>Disabled</translation>
    </message>
</context>
<context>
    <name>ContactCardPanel</name>
    <message>
        <source>未选择会话</source>
        <translation>No conversation selected</translation>
    </message>
    <message>
        <source>请先在中间聊天区域选择一个会话，再查看或编辑共享名片。</source>
        <translation>Select a conversation in the center chat area before viewing or editing the shared contact card.</translation>
    </message>
    <message>
        <source>内部通知不支持名片</source>
        <translation>Internal notices do not support contact cards</translation>
    </message>
    <message>
        <source>主管消息和系统消息属于内部通知中心聚合内容，不对应真实 TikTok 会话，因此这里不提供客户名片查看或编辑能力。</source>
        <translation>Supervisor and system notices are aggregated internal notifications rather than real TikTok conversations, so contact cards are not available here.</translation>
    </message>
    <message>
        <source>名片加载失败</source>
        <translation>Failed to load contact card</translation>
    </message>
    <message>
        <source>重新加载</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>当前绑定仅具备查看权限，名片内容为共享只读态，不能直接保存修改。</source>
        <translation>This binding has view-only permission. The shared contact card is read-only and changes cannot be saved directly.</translation>
    </message>
    <message>
        <source>暂无查看权限</source>
        <translation>No permission to view</translation>
    </message>
    <message>
        <source>当前客服与该 TikTok 账号的绑定没有 can_view_profile 权限，无法查看共享名片内容。</source>
        <translation>The current support-account binding does not have the can_view_profile permission for this TikTok account, so the shared contact card cannot be viewed.</translation>
    </message>
    <message>
        <source>未设置</source>
        <translation>Not set</translation>
    </message>
    <message>
        <source>男</source>
        <translation>Male</translation>
    </message>
    <message>
        <source>女</source>
        <translation>Female</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>新线索</source>
        <translation>New lead</translation>
    </message>
    <message>
        <source>已接触</source>
        <translation>Engaged</translation>
    </message>
    <message>
        <source>洽谈中</source>
        <translation>Negotiating</translation>
    </message>
    <message>
        <source>已转化</source>
        <translation>Converted</translation>
    </message>
    <message>
        <source>复购</source>
        <translation>Repeat purchase</translation>
    </message>
    <message>
        <source>沉睡</source>
        <translation>Dormant</translation>
    </message>
    <message>
        <source>阻断</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>中</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>低</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>微信</source>
        <translation>WeChat</translation>
    </message>
    <message>
        <source>邮箱</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>电话</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>例如：英国母婴批发客户</source>
        <translation>Example: UK maternity wholesale buyer</translation>
    </message>
    <message>
        <source>例如：28</source>
        <translation>Example: 28</translation>
    </message>
    <message>
        <source>例如：英语 / 西班牙语</source>
        <translation>Example: English / Spanish</translation>
    </message>
    <message>
        <source>例如：英国伦敦</source>
        <translation>Example: London, UK</translation>
    </message>
    <message>
        <source>例如：+44 7xxxxxxx / buyer@example.com</source>
        <translation>Example: +44 7xxxxxxx / buyer@example.com</translation>
    </message>
    <message>
        <source>例如：TikTok 私信 / 直播间 / 评论区</source>
        <translation>Example: TikTok DM / live room / comments</translation>
    </message>
    <message>
        <source>输入后点击添加</source>
        <translation>Type and tap Add</translation>
    </message>
    <message>
        <source>例如：高客单 / 英语 / 批发</source>
        <translation>Example: high AOV / English / wholesale</translation>
    </message>
    <message>
        <source>简短记录预算、采购量或价格预期</source>
        <translation>Briefly record budget, purchase volume, or price expectations</translation>
    </message>
    <message>
        <source>记录下次沟通重点或待确认事项</source>
        <translation>Record the next communication focus or pending confirmations</translation>
    </message>
    <message>
        <source>仅团队内部可见，不会同步到聊天资料卡</source>
        <translation>Visible to the team only and will not sync to the chat profile card</translation>
    </message>
    <message>
        <source>操作失败</source>
        <translation>Action failed</translation>
    </message>
    <message>
        <source>冲突</source>
        <translation>Conflict</translation>
    </message>
    <message>
        <source>已保存</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>保存中</source>
        <translation>Saving</translation>
    </message>
    <message>
        <source>未保存变更</source>
        <translation>Unsaved changes</translation>
    </message>
    <message>
        <source>加载中</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>待创建</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>内部通知不对应真实 TikTok 会话，因此不支持名片读取和编辑。</source>
        <translation>Internal notices do not map to a real TikTok conversation, so contact card lookup and editing are disabled.</translation>
    </message>
    <message>
        <source>已加载本地缓存，正在同步最新数据</source>
        <translation>Local cache loaded. Syncing latest data.</translation>
    </message>
    <message>
        <source>正在校验最新名片数据</source>
        <translation>Validating the latest contact card data.</translation>
    </message>
    <message>
        <source>正在加载名片</source>
        <translation>Loading contact card</translation>
    </message>
    <message>
        <source>名片已同步到最新版本</source>
        <translation>Contact card is synced to the latest version</translation>
    </message>
    <message>
        <source>该会话尚未创建共享名片</source>
        <translation>No shared contact card has been created for this conversation yet</translation>
    </message>
    <message>
        <source>正在保存共享名片</source>
        <translation>Saving shared contact card</translation>
    </message>
    <message>
        <source>名片已保存</source>
        <translation>Contact card saved</translation>
    </message>
    <message>
        <source>已被其他客服更新，请刷新后再继续编辑</source>
        <translation>Another support agent updated this card. Refresh before continuing to edit.</translation>
    </message>
    <message>
        <source>保存失败，请稍后重试</source>
        <translation>Save failed. Please try again later.</translation>
    </message>
    <message>
        <source>已刷新到最新名片版本</source>
        <translation>Refreshed to the latest contact card version</translation>
    </message>
    <message>
        <source>检测到其他客服更新了当前名片，请刷新后再继续编辑</source>
        <translation>Another support agent updated this card. Refresh before continuing to edit.</translation>
    </message>
    <message>
        <source>名片字段定义已更新，请刷新后再继续编辑</source>
        <translation>Contact card field definitions were updated. Refresh before continuing to edit.</translation>
    </message>
    <message>
        <source>当前存在未保存的本地修改</source>
        <translation>There are unsaved local changes</translation>
    </message>
    <message>
        <source>未记录 handle</source>
        <translation>No handle recorded</translation>
    </message>
    <message>
        <source>UID: 未知</source>
        <translation>UID: Unknown</translation>
    </message>
    <message>
        <source>关系待确认</source>
        <translation>Relationship pending</translation>
    </message>
    <message>
        <source>基础档案</source>
        <translation>Basic profile</translation>
    </message>
    <message>
        <source>联系方式</source>
        <translation>Contact info</translation>
    </message>
    <message>
        <source>商机信息</source>
        <translation>Opportunity</translation>
    </message>
    <message>
        <source>内部跟进</source>
        <translation>Internal follow-up</translation>
    </message>
    <message>
        <source>请输入%1</source>
        <translation>Enter %1</translation>
    </message>
    <message>
        <source>仅记录整数年龄，留空表示未设置。</source>
        <translation>Only integer ages are supported. Leave blank if not set.</translation>
    </message>
    <message>
        <source>保存时会进入服务端共享名片，但不会写入公开资料接口。</source>
        <translation>Saved content goes to the server-side shared contact card and does not write back to the public profile API.</translation>
    </message>
    <message>
        <source>当前为只读态，仅查看共享内部备注。</source>
        <translation>This card is read-only. You can only view shared internal notes.</translation>
    </message>
    <message>
        <source>名片未保存</source>
        <translation>Contact card not saved</translation>
    </message>
    <message>
        <source>名片保存失败</source>
        <translation>Failed to save contact card</translation>
    </message>
    <message>
        <source>已被其他客服更新</source>
        <translation>Another support agent has updated this card</translation>
    </message>
</context>
<context>
    <name>ContactCardStatusBadge</name>
    <message>
        <source>新线索</source>
        <translation>New lead</translation>
    </message>
    <message>
        <source>已接触</source>
        <translation>Engaged</translation>
    </message>
    <message>
        <source>洽谈中</source>
        <translation>Negotiating</translation>
    </message>
    <message>
        <source>已转化</source>
        <translation>Converted</translation>
    </message>
    <message>
        <source>复购</source>
        <translation>Repeat</translation>
    </message>
    <message>
        <source>沉睡</source>
        <translation>Dormant</translation>
    </message>
    <message>
        <source>阻断</source>
        <translation>Blocked</translation>
    </message>
    <message>
        <source>已建档</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>名片状态同步中</source>
        <translation>Contact card status is syncing</translation>
    </message>
    <message>
        <source>名片已建档</source>
        <translation>Contact card is ready</translation>
    </message>
    <message>
        <source>名片已建档，当前阶段：%1</source>
        <translation>Contact card is ready. Current stage: %1</translation>
    </message>
    <message>
        <source>该会话尚未创建名片</source>
        <translation>No contact card has been created for this conversation</translation>
    </message>
    <message>
        <source>当前客服无查看名片权限</source>
        <translation>The current CS account cannot view the contact card</translation>
    </message>
    <message>
        <source>名片状态加载失败，稍后会自动重试</source>
        <translation>Failed to load the contact card status. It will retry automatically later.</translation>
    </message>
</context>
<context>
    <name>ContactCardSummary</name>
    <message>
        <source>已建档</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>待创建</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>未保存</source>
        <translation>Unsaved</translation>
    </message>
    <message>
        <source>更新人：%1</source>
        <translation>Updated by: %1</translation>
    </message>
</context>
</TS>
