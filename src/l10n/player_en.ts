<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CommentRow</name>
    <message>
        <source>回复</source>
        <translation>Reply</translation>
    </message>
    <message>
        <source>加载中</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>收起回复</source>
        <translation>Hide replies</translation>
    </message>
    <message>
        <source>查看 %1 条回复</source>
        <translation>View %1 replies</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>NotificationVideoCard</name>
    <message>
        <source>打开视频播放窗口</source>
        <translation>Open video player</translation>
    </message>
    <message>
        <source>相关视频</source>
        <translation>Related video</translation>
    </message>
    <message>
        <source>点击打开视频播放窗口</source>
        <translation>Open video player</translation>
    </message>
    <message>
        <source>视频播放窗口打开失败</source>
        <translation>Could not open the video player</translation>
    </message>
</context>
<context>
    <name>PlayerCommentPane</name>
    <message>
        <source>评论</source>
        <translation>Comments</translation>
    </message>
    <message>
        <source>收起评论</source>
        <translation>Hide comments</translation>
    </message>
    <message>
        <source>刷新评论</source>
        <translation>Refresh comments</translation>
    </message>
    <message>
        <source>评论加载失败</source>
        <translation>Could not load comments</translation>
    </message>
    <message>
        <source>还没有评论</source>
        <translation>No comments yet</translation>
    </message>
    <message>
        <source>沙发还空着，说点什么吧</source>
        <translation>Be the first to comment</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>已经到底了</source>
        <translation>You are all caught up</translation>
    </message>
    <message>
        <source>回复 %1</source>
        <translation>Reply to %1</translation>
    </message>
    <message>
        <source>取消回复</source>
        <translation>Cancel reply</translation>
    </message>
    <message>
        <source>表情</source>
        <translation>Emoji</translation>
    </message>
    <message>
        <source>回复 %1…</source>
        <translation>Reply to %1…</translation>
    </message>
    <message>
        <source>说点什么…</source>
        <translation>Add a comment…</translation>
    </message>
    <message>
        <source>发送（Ctrl+Enter）</source>
        <translation>Send (Ctrl+Enter)</translation>
    </message>
</context>
<context>
    <name>PlayerComments</name>
    <message>
        <source>用户</source>
        <translation>User</translation>
    </message>
    <message>
        <source>删除这条评论？</source>
        <translation>Delete this comment?</translation>
    </message>
    <message>
        <source>只能删除当前账号发出的评论。</source>
        <translation>Only comments from this account can be deleted.</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>评论已删除</source>
        <translation>Comment deleted</translation>
    </message>
    <message>
        <source>评论不能超过 150 个字符</source>
        <translation>Comments are limited to 150 characters</translation>
    </message>
    <message>
        <source>我</source>
        <translation>Me</translation>
    </message>
    <message>
        <source>回复已发送</source>
        <translation>Reply posted</translation>
    </message>
    <message>
        <source>评论已发送</source>
        <translation>Comment posted</translation>
    </message>
</context>
<context>
    <name>PlayerControls</name>
    <message>
        <source>暂停</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>取消静音</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>快捷键：空格、←/→、M、F</source>
        <translation>Keyboard: Space, ←/→, M, F</translation>
    </message>
    <message>
        <source>退出全屏</source>
        <translation>Exit fullscreen</translation>
    </message>
    <message>
        <source>全屏</source>
        <translation>Fullscreen</translation>
    </message>
</context>
<context>
    <name>PlayerOverlay</name>
    <message>
        <source>播放</source>
        <translation>plays</translation>
    </message>
    <message>
        <source>查看评论</source>
        <translation>Open comments</translation>
    </message>
    <message>
        <source>取消静音</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>Mute</translation>
    </message>
</context>
<context>
    <name>PlayerRules</name>
    <message>
        <source>视频暂时打不开，请稍后再试</source>
        <translation>The video cannot be opened right now</translation>
    </message>
    <message>
        <source>评论暂时加载不了</source>
        <translation>Comments are unavailable</translation>
    </message>
    <message>
        <source>刚刚</source>
        <translation>now</translation>
    </message>
    <message>
        <source>%1 分钟前</source>
        <translation>%1m</translation>
    </message>
    <message>
        <source>%1 小时前</source>
        <translation>%1h</translation>
    </message>
    <message>
        <source>%1 天前</source>
        <translation>%1d</translation>
    </message>
</context>
<context>
    <name>PlayerSession</name>
    <message>
        <source>视频播放</source>
        <translation>Video</translation>
    </message>
</context>
<context>
    <name>PlayerStage</name>
    <message>
        <source>分享视频</source>
        <translation>Shared video</translation>
    </message>
    <message>
        <source>视频信息不完整</source>
        <translation>Video details are incomplete</translation>
    </message>
    <message>
        <source>登录状态已失效，请重新登录</source>
        <translation>Please sign in again</translation>
    </message>
    <message>
        <source>这条视频暂时无法播放</source>
        <translation>This video is unavailable</translation>
    </message>
    <message>
        <source>视频暂时无法播放</source>
        <translation>This video cannot be played right now</translation>
    </message>
</context>
<context>
    <name>PlayerStageView</name>
    <message>
        <source>正在加载视频…</source>
        <translation>Loading video…</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
</context>
<context>
    <name>PlayerTitleBar</name>
    <message>
        <source>收起评论</source>
        <translation>Hide comments</translation>
    </message>
    <message>
        <source>展开评论</source>
        <translation>Show comments</translation>
    </message>
    <message>
        <source>取消置顶</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>置顶</source>
        <translation>Pin</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
