<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>App</name>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>英语</source>
        <translation>English</translation>
    </message>
    <message>
        <source>广东话</source>
        <translation>Cantonese</translation>
    </message>
    <message>
        <source>上海话</source>
        <translation>Shanghainese</translation>
    </message>
    <message>
        <source>闽南话</source>
        <translation>Minnanese</translation>
    </message>
    <message>
        <source>俄语</source>
        <translation>Russian</translation>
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
        <source>泰语</source>
        <translation>Thai</translation>
    </message>
    <message>
        <source>越南语</source>
        <translation>Vietnamese</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>Unknown Error</translation>
    </message>
    <message>
        <source>Url参数错误</source>
        <translation>Invalid URL Parameter</translation>
    </message>
    <message>
        <source>请求参数错误</source>
        <translation>Invalid Request Parameter</translation>
    </message>
    <message>
        <source>设备不存在</source>
        <translation>Device Not Found</translation>
    </message>
    <message>
        <source>数据库错误</source>
        <translation>Database Error</translation>
    </message>
    <message>
        <source>用户不存在</source>
        <translation>User Not Found</translation>
    </message>
    <message>
        <source>用户已经存在</source>
        <translation>User Already Exists</translation>
    </message>
    <message>
        <source>短信验证码无效</source>
        <translation>Invalid SMS Verification Code</translation>
    </message>
    <message>
        <source>手机号不存在</source>
        <translation>The mobile phone number does not exist</translation>
    </message>
    <message>
        <source>手机号已注册</source>
        <translation>The mobile phone number has been registered</translation>
    </message>
    <message>
        <source>Email不存在</source>
        <translation>The email does not exist</translation>
    </message>
    <message>
        <source>Email已注册</source>
        <translation>The email has been registered</translation>
    </message>
    <message>
        <source>图形验证码不正确</source>
        <translation>The graphic verification code is incorrect</translation>
    </message>
    <message>
        <source>短信验证码不正确</source>
        <translation>The SMS verification code is incorrect</translation>
    </message>
    <message>
        <source>该App标题已存在</source>
        <translation>The app title already exists.</translation>
    </message>
    <message>
        <source>该用户新增加的App数量已超过系统限制</source>
        <translation>The number of newly added apps for this user has exceeded the system limit.</translation>
    </message>
    <message>
        <source>网络错误</source>
        <translation>Network Error</translation>
    </message>
    <message>
        <source>解析错误</source>
        <translation>Parsing Error</translation>
    </message>
    <message>
        <source>数据错误</source>
        <translation>Data Error</translation>
    </message>
    <message>
        <source>解密错误</source>
        <translation>Decryption Error</translation>
    </message>
    <message>
        <source>下载错误</source>
        <translation>Download Error</translation>
    </message>
    <message>
        <source>验权错误</source>
        <translation>Auth Error</translation>
    </message>
</context>
<context>
    <name>AppBar</name>
    <message>
        <source>Unpin</source>
        <translation>Unpin</translation>
    </message>
    <message>
        <source>Pin on top</source>
        <translation>Pin on top</translation>
    </message>
</context>
<context>
    <name>CopyableText</name>
    <message>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
</context>
<context>
    <name>MainScreen</name>
    <message>
        <source>欢迎使用 Pellaro AI 语音鼠标</source>
        <translation>Welcome to the Pellaro AI voice mouse</translation>
    </message>
    <message>
        <source>版本 %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>打开主页</source>
        <translation>Open Tobrin</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check Update</translation>
    </message>
    <message>
        <source>开机自动启动</source>
        <translation>Auto-start on boot</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
</context>
<context>
    <name>OcrScreen</name>
    <message>
        <source>ocr 文本：</source>
        <translation>OCR text:</translation>
    </message>
    <message>
        <source>翻译：</source>
        <translation>Translation:</translation>
    </message>
</context>
<context>
    <name>QHotkey</name>
    <message>
        <source>Failed to register %1. Error: %2</source>
        <translation>Failed to register %1. Error: %2</translation>
    </message>
</context>
<context>
    <name>ScreenshotWindow</name>
    <message>
        <source>保存图片到剪贴板</source>
        <translation>Save the image to the clipboard</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&lt;font color=&apos;#1161EA&apos;&gt;按下&lt;/font&gt;鼠标，&lt;font color=&apos;#1161EA&apos;&gt;拖动后选取&lt;/font&gt;图像区域，&lt;font color=&apos;#1161EA&apos;&gt;Esc键&lt;/font&gt;退出</source>
        <translation>&lt;font color=&apos;#1161EA&apos;&gt;Press&lt;/font&gt; the mouse button, then &lt;font color=&apos;#1161EA&apos;&gt;drag to select&lt;/font&gt; the image area. Use the &lt;font color=&apos;#1161EA&apos;&gt;Esc key&lt;/font&gt; to exit.</translation>
    </message>
</context>
<context>
    <name>TranslateButton</name>
    <message>
        <source>翻译</source>
        <translation>Translation</translation>
    </message>
</context>
</TS>
