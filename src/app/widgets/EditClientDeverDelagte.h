#pragma once

// Told by an EditClientDeverTableViewCell about its switch. Every operation is optional; the cell calls
// only the two switch operations, each for its own row title, and holds its delegate without ownership.
class EditClientDeverDelagte
{
public:
    virtual ~EditClientDeverDelagte() = default;

    virtual void netWorkAddMacfliter() { }
    virtual void netWorkDelMacfliter() { }
    // The switch of the row "加入家庭成员" was flipped.
    virtual void netWorkHomeChangeSelectBtn() { }
    // The switch of the row "加入黑名单" was flipped.
    virtual void netWorkBlackChangeSelectBtn() { }
};
